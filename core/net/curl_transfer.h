#pragma once
// One plain HTTP(S) GET or POST at a time on a single libcurl easy handle, driven on the
// calling thread so that every callback runs there, one at a time. Fixed network
// policy: no proxy, HTTP and HTTPS only, redirects not followed, TLS verified, no
// cookie engine, no netrc, no HTTP authentication, no client certificate, and only the
// request headers of the transfer's profile and of the request itself.
#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnholt {

/// The head of a final (non-1xx) response.
struct ResponseHead {
    long status = 0;
    int64_t contentLength = -1;  // -1 when the server declared none
    std::string contentType;     // empty when absent
    std::optional<std::string> contentEncoding;
    std::optional<std::string> location;
    std::optional<std::string> warning;  // every Warning header, joined by ", "
    /// Every header line of this response as name and value (blanks trimmed), in the order
    /// received, repeated names included (several Set-Cookie lines each arrive).
    std::vector<std::pair<std::string, std::string>> fields;
};

/// What a kind of transfer asks of the server and how long it may stall.
struct TransferProfile {
    std::string_view acceptHeader;        // the whole "Accept: …" request header line; empty:
                                          // libcurl's own request headers only
    bool identityEncoding = false;        // also send "Accept-Encoding: identity"
    std::chrono::seconds stallLimit{60};  // no connection or no data for this long ends it
                                          // (unless the request sets its own)
};

/// Never from the environment or a setting: a trusted certificate file in place of the
/// system's (CURLOPT_CAINFO) — for tests, and for a build configured against a local
/// stand-in of a service — and, for tests only, "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT"
/// entries that send a name's connections elsewhere (CURLOPT_CONNECT_TO) while TLS still
/// checks the name.
struct TestTransport {
    std::string certificateAuthorities;
    std::vector<std::string> connectTo;
};

/// Called on the transfer's thread; none of them may throw.
struct TransferHooks {
    /// A numeric address about to be connected to (and again once connected);
    /// false refuses the connection.
    std::function<bool(std::string_view address)> mayConnect;
    /// false stops the transfer.
    std::function<bool(const ResponseHead& head)> head;
    /// A chunk of the (decoded) body; false stops the transfer.
    std::function<bool(std::span<const uint8_t> chunk)> body;
    /// Polled while the transfer runs; true stops it with CURLE_ABORTED_BY_CALLBACK.
    std::function<bool()> stopped;
};

/// One request on the transfer: what it adds to the profile.
struct TransferRequest {
    /// Request header lines besides the profile's and libcurl's own ("Name: value"), each
    /// one line: a line break or NUL refuses the request (CURLE_BAD_FUNCTION_ARGUMENT).
    std::vector<std::string> headerLines;
    /// A POST of these bytes (which must stay alive meanwhile), without
    /// "Expect: 100-continue"; none: a GET.
    std::optional<std::string_view> body;
    /// The whole transfer ends (CURLE_OPERATION_TIMEDOUT) after this long.
    std::chrono::milliseconds timeLimit{60'000};
    /// No connection, or no byte received or sent, for this long ends it
    /// (CURLE_OPERATION_TIMEDOUT), watched to the millisecond; none: the profile's limit
    /// through libcurl's own low-speed check.
    std::optional<std::chrono::milliseconds> stallLimit;
};

class CurlTransfer final {
public:
    static constexpr std::string_view kAcceptHeader =
        "Accept: multipart/related; type=\"application/dicom\", application/dicom, "
        "application/zip, application/octet-stream";
    /// A study download: DICOM, multipart DICOM or ZIP, bodies not re-encoded.
    static constexpr TransferProfile kDownloadProfile{kAcceptHeader, true, std::chrono::seconds(60)};

    explicit CurlTransfer(const TransferProfile& profile = kDownloadProfile, const TestTransport& test = {});
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    /// GETs url (which must stay alive meanwhile) within timeLimit and returns
    /// libcurl's result.
    CURLcode get(CURLU* url, const TransferHooks& hooks, std::chrono::milliseconds timeLimit);
    /// POSTs `body` (which must stay alive meanwhile) to url within timeLimit, with
    /// `headerLines` (e.g. "Content-Type: application/json") besides the profile's and
    /// libcurl's own, and no "Expect: 100-continue".
    CURLcode post(CURLU* url, std::vector<std::string> headerLines, std::string_view body,
                  const TransferHooks& hooks, std::chrono::milliseconds timeLimit);
    /// Sends `request` to url (which must stay alive meanwhile) and returns libcurl's result.
    CURLcode send(CURLU* url, const TransferRequest& request, const TransferHooks& hooks);
    /// Makes a running get() or post() poll hooks.stopped at once. Any thread.
    void wake();

private:
    struct Callbacks;
    void release();
    /// The transfer the handle is set up for, driven to its end on this thread.
    CURLcode perform(CURLU* url, const TransferRequest& request, const TransferHooks& hooks);
    std::chrono::milliseconds profileStall_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_slist* connectTo_ = nullptr;
};

}  // namespace varnholt
