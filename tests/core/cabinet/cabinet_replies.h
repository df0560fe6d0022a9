#pragma once
// Replies of the cabinet service as the reader tests build them: the members given, under
// the native-cabinet or the care-preparation schema.
#include <string>

#include <nlohmann/json.hpp>

namespace varnholt::cabinet_replies {

/// The account the replies are about.
inline constexpr char kSubject[] = "4f1c0e6a9b2d7c3e5f8a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d6e9f2a5b8c1d4e";

/// A native-cabinet reply: the members and the schema (no subject unless given).
inline std::string native(nlohmann::json members) {
    members["schema"] = "ombrisk.native-cabinet/v1";
    return members.dump();
}

/// A native-cabinet reply about kSubject.
inline std::string nativeAboutSubject(nlohmann::json members) {
    members["subject"] = kSubject;
    return native(std::move(members));
}

/// A care-preparation reply: the members and the schema.
inline std::string preparation(nlohmann::json members) {
    members["schema"] = "ombrisk.care-preparation/v1";
    return members.dump();
}

}  // namespace varnholt::cabinet_replies
