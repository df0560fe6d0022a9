#pragma once
// Attribute texts keyed by eight lower-case hex digits, group then element ("0020000d").
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

using DICOMTags = std::map<std::string, std::string, std::less<>>;

/// The text of one attribute, or nothing when absent.
inline std::optional<std::string_view> findTag(const DICOMTags& tags, std::string_view key) {
    const auto found = tags.find(key);
    if (found == tags.end()) return std::nullopt;
    return std::string_view(found->second);
}

}  // namespace varnholt
