#pragma once
// The JSON replies of the pairing routes and the envelope probe of every read, decoded as
// the protocol types them: a missing required key or a value of another type makes the
// reply undecodable (SessionError invalidResponse); unknown keys are ignored and a null
// optional value counts as absent. Pure.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt::cabinet_session {

/// The anonymous account check.
struct AccountReply {
    std::string schema;
    bool authenticated = false;
    std::string csrfToken;
    std::map<std::string, bool> capabilities;
};

/// Every device-pair route.
struct PairReply {
    std::string schema;
    std::optional<std::string> pairID;
    std::optional<std::string> deviceSecret;
    std::optional<std::string> approvalURL;
    std::optional<std::string> expiresAt;
    std::optional<std::string> state;
    std::optional<std::string> scope;
    std::optional<std::string> subject;
    std::optional<std::string> csrfToken;
    std::optional<int64_t> pollAfter;
};

/// The envelope of a read.
struct HeaderReply {
    std::optional<std::string> schema;
    std::optional<std::string> subject;
};

AccountReply decodeAccount(std::string_view body);
PairReply decodePair(std::string_view body);
HeaderReply decodeHeader(std::string_view body);

}  // namespace varnholt::cabinet_session
