#pragma once
// A small threaded HTTP/1.x server on 127.0.0.1 (or ::1) with a free (or a given) port,
// for download tests and stand-ins of services: every request target gets a scripted
// reply, written byte for byte as given (so heads may lie about lengths or carry interim
// responses), or the reply a handler makes for the request, and every request is recorded. A reply body may also come from a file, sent with sendfile(2),
// so that large bodies (for benchmarks) cost the server next to nothing. Given a
// certificate and its key, the server speaks HTTPS instead (TLS through OpenSSL).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace varnholt {

struct ScriptedReply {
    std::string head;  // status line and header lines, each ending in CR LF; the blank line is added
    std::string body;
    size_t chunkSize = 0;                                // 0: the body in one write
    std::chrono::milliseconds chunkDelay{0};             // pause before every chunk after the first
    bool holdOpen = false;                               // after the body, keep the connection until the client leaves
    std::shared_ptr<const std::atomic<bool>> release{};  // when set, every chunk after the first
                                                         // also waits until it is true
    std::filesystem::path bodyFile{};                    // when set, the body is this file's content (body,
                                                         // chunkSize and chunkDelay are then unused)
    bool chunkedCoding = false;                          // frame the body in the chunked transfer coding
                                                         // (every write one chunk); the head says so itself
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    std::string body;                                          // the Content-Length bytes after the head
};

/// The server's certificate and private key, in PEM (test_certificates.h makes them).
struct LoopbackIdentity {
    std::string certificatePEM;
    std::string keyPEM;
};

class LoopbackHTTPServer {
public:
    /// Makes the reply to a request that no scripted target matches; called on the
    /// connection's thread, for several connections at once.
    using Handler = std::function<ScriptedReply(const RecordedRequest& request)>;

    /// Plain HTTP, or HTTPS with `identity`; on a free port unless `port` is given.
    explicit LoopbackHTTPServer(bool ipv6 = false, std::optional<LoopbackIdentity> identity = std::nullopt,
                                uint16_t port = 0);
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    /// The reply to requests for target (path and query); others get 404.
    void on(const std::string& target, ScriptedReply reply);
    /// The maker of every other reply (none: 404). Set it before the first request.
    void handle(Handler handler);
    uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT" (or "http://[::1]:PORT", or "https://…" with TLS) followed by target.
    std::string url(std::string_view target) const;
    std::vector<RecordedRequest> requests() const;

private:
    class Channel;
    class TLSContext;
    void acceptLoop();
    void serve(Channel& channel);
    bool sendBody(Channel& channel, const ScriptedReply& reply) const;  // false when the client left
    // false when stopping; waits for `release` too when there is one
    bool pause(std::chrono::milliseconds duration, const std::atomic<bool>* release = nullptr) const;

    bool ipv6_;
    std::shared_ptr<TLSContext> tls_;  // none: plain HTTP
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedReply> replies_;
    Handler handler_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

/// A reply head: "HTTP/1.1 <status> X" plus the given header lines and "Connection: close".
std::string replyHead(int status, const std::vector<std::string>& headerLines = {});

}  // namespace varnholt
