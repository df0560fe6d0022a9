#pragma once
// One exchange with the cabinet service under the protocol's common rules: a GET or a
// JSON POST to the one origin, the cookies and CSRF token sent by hand, no redirect, no
// cache, no cookie engine; strict status, media-type and length rules; JSON at most
// 16 MiB, HTML 4 MiB, and downloads streamed into a file while their SHA-256 is computed.
// Blocking: the session runs it on a pool thread. Throws SessionError for every failure
// and Cancelled when `stop` is requested (before anything was sent, nothing is sent).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/allowed_paths.h"
#include "cabinet/cabinet_endpoint.h"
#include "cabinet/session_cookies.h"

namespace varnholt {

inline constexpr int64_t kCabinetJSONLimit = 16'777'216;
inline constexpr int64_t kCabinetHTMLLimit = 4'194'304;
inline constexpr int64_t kCabinetDownloadLimit = 20'000'000'000;

/// Where a download goes and what it must be.
struct CabinetOutput {
    std::filesystem::path file;         ///< created with permissions 0600; must not exist
    std::optional<int64_t> length;      ///< the exact byte count, when known
    std::optional<std::string> digest;  ///< the SHA-256 in lower-case hex, when known
};

/// The protocol's time limits; tests make them short.
struct CabinetTimeouts {
    std::chrono::milliseconds stall{45'000};        ///< without data, per request
    std::chrono::milliseconds revokeStall{8'000};   ///< without data, a revocation
    std::chrono::milliseconds exchange{60'000};     ///< a whole JSON or HTML exchange
    std::chrono::milliseconds download{7'200'000};  ///< a whole download
};

struct CabinetRequest {
    std::string path;  ///< absolute, beginning with "/"
    CabinetQuery query;
    std::optional<std::map<std::string, std::string>> post;  ///< a POST with this flat JSON object
    std::optional<CabinetOutput> output;                     ///< a download into this file
    bool html = false;                                       ///< asks for "text/html"
    bool revoke = false;                                     ///< the shorter stall limit
    SessionCookies cookies;  ///< "sessionid" and "csrftoken"; sent only when both are held
    std::string csrf;        ///< "X-CSRFToken" of a POST
};

struct CabinetReply {
    long status = 0;
    std::vector<std::string> setCookies;  ///< the value of every Set-Cookie line, in order
    std::string body;                     ///< empty for a download
};

/// The request URL: the origin, the path percent-encoded, the query items in name order.
/// Throws SessionError(invalidRoute) when no URL results or it leaves the origin.
std::string cabinetURL(const CabinetEndpoint& endpoint, std::string_view path, const CabinetQuery& query);

CabinetReply exchangeWithCabinet(const CabinetEndpoint& endpoint, const CabinetRequest& request,
                                 const CabinetTimeouts& timeouts, std::stop_token stop);

}  // namespace varnholt
