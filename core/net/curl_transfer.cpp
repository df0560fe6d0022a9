#include "net/curl_transfer.h"

#include "support/header_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <new>

namespace varnholt {

namespace {

constexpr long kReceiveBufferBytes = 512 * 1024;

// libcurl wants its global set-up while no other thread runs, and it sets up OpenSSL,
// whose exit handler must be registered before any thread pool exists: a pool's threads
// end during exit and hand their OpenSSL state back only while OpenSSL has not yet
// cleaned up. Hence the set-up before main() rather than at the first transfer on a
// worker thread.
[[maybe_unused]] const bool kCurlReadyBeforeMain = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

void addValue(std::optional<std::string>& field, std::string_view value) {
    if (field) {
        field->append(", ").append(value);
    } else {
        field = std::string(value);
    }
}

using Clock = std::chrono::steady_clock;

/// One line, never a second one smuggled in through a line break.
bool singleLine(std::string_view line) { return line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

}  // namespace

/// The state of one transfer, reached from libcurl's C callbacks.
struct CurlTransfer::Callbacks {
    CURL* easy;
    const TransferHooks& hooks;
    ResponseHead head;
    std::optional<std::string> contentType;
    bool headDecided = false;
    Clock::time_point lastActivity = Clock::now();  // the last byte received or sent
    curl_off_t received = 0;
    curl_off_t sent = 0;

    void headerLine(std::string_view line) {
        if (headDecided) return;  // trailers of a chunked body
        if (line.starts_with("HTTP/")) {
            head = ResponseHead();
            contentType.reset();
            return;
        }
        if (line.starts_with(' ') || line.starts_with('\t')) return;  // folded continuation
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view name = trimmedHeaderText(line.substr(0, colon), kHeaderLineBlanks);
        const std::string_view value = trimmedHeaderText(line.substr(colon + 1), kHeaderLineBlanks);
        head.fields.emplace_back(name, value);
        if (sameHeaderText(name, "Content-Type")) {
            addValue(contentType, value);
        } else if (sameHeaderText(name, "Content-Encoding")) {
            addValue(head.contentEncoding, value);
        } else if (sameHeaderText(name, "Location") && !head.location) {
            head.location = std::string(value);
        } else if (sameHeaderText(name, "Warning")) {
            addValue(head.warning, value);
        }
    }

    /// The blank line after a head: false stops the transfer.
    bool headEnded() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status < 200) return true;  // an interim response
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        head.status = status;
        head.contentLength = length < 0 ? -1 : static_cast<int64_t>(length);
        head.contentType = contentType.value_or(std::string());
        headDecided = true;
        return hooks.head(head);
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* context) {
        auto& self = *static_cast<Callbacks*>(context);
        self.lastActivity = Clock::now();
        const std::string_view line(data, size * count);
        if (trimmedHeaderText(line, kHeaderLineBlanks).empty() && !self.headDecided) {
            return self.headEnded() ? size * count : 0;
        }
        self.headerLine(line);
        return size * count;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* context) {
        auto& self = *static_cast<Callbacks*>(context);
        const std::span chunk(reinterpret_cast<const uint8_t*>(data), size * count);
        return self.hooks.body(chunk) ? size * count : CURL_WRITEFUNC_ERROR;
    }

    static int onProgress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
        auto& self = *static_cast<Callbacks*>(context);
        if (received != self.received || sent != self.sent) {
            self.received = received;
            self.sent = sent;
            self.lastActivity = Clock::now();
        }
        return self.hooks.stopped() ? 1 : 0;
    }

    static curl_socket_t onOpenSocket(void* context, curlsocktype, curl_sockaddr* address) {
        auto& self = *static_cast<Callbacks*>(context);
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (address->family == AF_INET) {
            raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
        } else if (address->family == AF_INET6) {
            raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
        }
        if (raw == nullptr || inet_ntop(address->family, raw, text, sizeof text) == nullptr ||
            !self.hooks.mayConnect(text)) {
            return CURL_SOCKET_BAD;
        }
        return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    static int onConnected(void* context, char* primaryAddress, char*, int, int) {
        auto& self = *static_cast<Callbacks*>(context);
        return self.hooks.mayConnect(primaryAddress) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    }
};

CurlTransfer::CurlTransfer(const TransferProfile& profile, const TestTransport& test)
    : profileStall_(profile.stallLimit) {
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    bool listed = true;
    if (!profile.acceptHeader.empty()) {
        headers_ = curl_slist_append(nullptr, std::string(profile.acceptHeader).c_str());
        listed = headers_ != nullptr;
    }
    for (const std::string& entry : test.connectTo) {
        curl_slist* longer = curl_slist_append(connectTo_, entry.c_str());
        listed = listed && longer != nullptr;
        if (longer != nullptr) connectTo_ = longer;
    }
    if (multi_ == nullptr || easy_ == nullptr || !listed) {
        release();
        throw std::bad_alloc();
    }
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    if (headers_ != nullptr) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    if (!test.certificateAuthorities.empty())
        curl_easy_setopt(easy_, CURLOPT_CAINFO, test.certificateAuthorities.c_str());
    if (connectTo_ != nullptr) curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);
    if (profile.identityEncoding) curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    // Large bodies arrive in fewer, larger reads and file writes than with the 16 KiB default.
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Callbacks::onHeader);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Callbacks::onBody);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Callbacks::onProgress);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &Callbacks::onOpenSocket);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &Callbacks::onConnected);
}

CurlTransfer::~CurlTransfer() { release(); }

void CurlTransfer::release() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    curl_slist_free_all(headers_);
    curl_slist_free_all(connectTo_);
    easy_ = nullptr;
    multi_ = nullptr;
    headers_ = nullptr;
    connectTo_ = nullptr;
}

CURLcode CurlTransfer::get(CURLU* url, const TransferHooks& hooks, std::chrono::milliseconds timeLimit) {
    TransferRequest request;
    request.timeLimit = timeLimit;
    return send(url, request, hooks);
}

CURLcode CurlTransfer::post(CURLU* url, std::vector<std::string> headerLines, std::string_view body,
                            const TransferHooks& hooks, std::chrono::milliseconds timeLimit) {
    TransferRequest request;
    request.headerLines = std::move(headerLines);
    request.body = body;
    request.timeLimit = timeLimit;
    return send(url, request, hooks);
}

CURLcode CurlTransfer::send(CURLU* url, const TransferRequest& request, const TransferHooks& hooks) {
    if (!std::ranges::all_of(request.headerLines, singleLine)) return CURLE_BAD_FUNCTION_ARGUMENT;
    curl_slist* headers = nullptr;
    bool listed = true;
    const auto add = [&](const char* line) {
        curl_slist* longer = curl_slist_append(headers, line);
        listed = listed && longer != nullptr;
        if (longer != nullptr) headers = longer;
    };
    for (const curl_slist* line = headers_; line != nullptr; line = line->next) add(line->data);
    for (const std::string& line : request.headerLines) add(line.c_str());
    if (request.body) add("Expect:");  // the body goes at once, without waiting for "100 Continue"
    if (!listed) {
        curl_slist_free_all(headers);
        return CURLE_OUT_OF_MEMORY;
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
    if (request.body) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        // Never a null pointer, with which libcurl would read the body from standard input.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body->empty() ? "" : request.body->data());
    }
    if (request.stallLimit) {
        // Watched in perform(): libcurl's low-speed check counts whole seconds and averages.
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, request.stallLimit->count())));
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, 0L);
    } else {
        const long stallSeconds =
            static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(profileStall_).count());
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, stallSeconds);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }
    const CURLcode result = perform(url, request, hooks);
    // Back to a GET with the profile's headers only, for the next transfer on this handle.
    if (request.body) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_slist_free_all(headers);
    return result;
}

CURLcode CurlTransfer::perform(CURLU* url, const TransferRequest& request, const TransferHooks& hooks) {
    Callbacks callbacks{easy_, hooks, {}, {}, false};
    curl_easy_setopt(easy_, CURLOPT_CURLU, url);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, request.timeLimit.count())));
    for (CURLoption option :
         {CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_XFERINFODATA, CURLOPT_OPENSOCKETDATA, CURLOPT_PREREQDATA}) {
        curl_easy_setopt(easy_, option, &callbacks);
    }
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return CURLE_FAILED_INIT;
    constexpr std::chrono::milliseconds kLongestPoll{1000};
    CURLcode result = CURLE_OK;
    for (bool done = false; !done;) {
        if (hooks.stopped()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        std::chrono::milliseconds poll = kLongestPoll;
        if (request.stallLimit) {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - callbacks.lastActivity);
            if (quiet >= *request.stallLimit) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            poll = std::clamp(*request.stallLimit - quiet, std::chrono::milliseconds(1), kLongestPoll);
        }
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                result = message->data.result;
                done = true;
            }
        }
        if (!done && curl_multi_poll(multi_, nullptr, 0, static_cast<int>(poll.count()), nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_setopt(easy_, CURLOPT_CURLU, static_cast<CURLU*>(nullptr));
    return result;
}

void CurlTransfer::wake() { curl_multi_wakeup(multi_); }

}  // namespace varnholt
