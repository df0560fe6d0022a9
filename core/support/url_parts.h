#pragma once
// The parts of an absolute URL text in the generic syntax ("scheme:[//authority]path
// [?query][#fragment]"), as a browser engine reports addresses of local pages, downloads
// and chosen files: nothing is resolved, decoded or looked up.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

struct URLParts {
    std::string scheme;  ///< as written
    bool hasAuthority = false;
    std::optional<std::string> user;      ///< the user name before '@', still encoded
    std::optional<std::string> password;  ///< after ':' in the user part, still encoded
    std::string host;                     ///< as written, still encoded; "" when there is none
    std::optional<std::string> port;
    std::string path;  ///< still percent-encoded
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

/// The parts of `text`; nothing when it does not start with a scheme ("letter *(letter /
/// digit / '+' / '-' / '.') ':'").
std::optional<URLParts> splitURL(std::string_view text);

/// `text` with every "%XX" replaced by its byte; nothing when a '%' is not followed by two
/// hex digits.
std::optional<std::string> percentDecoded(std::string_view text);

/// The decoded path of a local file URL: scheme "file" (in any case), no user, password,
/// host or port. Nothing for any other URL, for a relative path, and for a path whose
/// escapes are malformed or would hide a '/' or a NUL byte inside one file name.
/// Query and fragment are not looked at.
std::optional<std::filesystem::path> localFilePath(const URLParts& url);

}  // namespace varnholt
