#pragma once
// A bare HTTPS client of a cabinet service for the stand-in's own tests: one libcurl request
// at a time, trusting only the given authority, sending the cabinet's headers by hand and
// keeping the session cookies and the CSRF token like the real session does.
#include <curl/curl.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt::testing {

struct StandInExchange {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string contentType;               ///< empty when the reply had none
    std::vector<std::string> setCookies;   ///< every Set-Cookie value, in order
    std::vector<std::string> headerLines;  ///< every header line of the final reply
    std::string body;

    /// The value of the one Set-Cookie line for `name` (empty when none), attributes cut off.
    std::string cookie(std::string_view name) const;
    /// The value of a header (empty when none).
    std::string header(std::string_view name) const;
};

class StandInVisitor {
public:
    StandInVisitor(std::string origin, std::filesystem::path trustFile)
        : origin_(std::move(origin)), trustFile_(std::move(trustFile)) {}

    /// GET with the held cookies; the reply's session cookies replace the held ones.
    StandInExchange get(std::string_view target, std::string_view accept = "application/json");
    /// POST of a JSON body with the Origin, CSRF and cookie headers.
    StandInExchange post(std::string_view target, std::string_view body);
    /// The raw request: `headers` as given, nothing added but libcurl's own.
    StandInExchange send(std::string_view method, std::string_view target, const std::vector<std::string>& headers,
                         std::string_view body = {});

    std::map<std::string, std::string> cookies;
    std::string csrf;
    std::string pairID;
    std::string secret;

private:
    std::vector<std::string> cookieHeader() const;
    void keepCookies(const StandInExchange& exchange);
    std::string origin_;
    std::filesystem::path trustFile_;
};

}  // namespace varnholt::testing
