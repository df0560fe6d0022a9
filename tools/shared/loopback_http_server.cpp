/*
 * Listens on a loopback address and answers one request per connection, over plain TCP or TLS. The
 * acceptor thread gives each accepted socket a thread of its own, which wraps it in a Channel,
 * reads the request, records it and sends the scripted or handler-made reply. These threads share
 * the replies, the handler, the recorded requests and the thread list under mutex_. Shutdown goes
 * through the stopping_ flag, which the loops look at between short polls; the destructor sets it,
 * then joins the acceptor and after it the connections.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "support/header_text.h"

namespace varnholt {

namespace {

constexpr int kPollSlice = 20;  // milliseconds between looks at the stop flag
// 64 MiB (67108864 bytes). A request that declares more is read up to this size and recorded cut
// off there.
constexpr size_t kMaximumRecordedBody = 64 << 20;

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// True also for a hang-up or an error on the socket, which the following read then reports. False
// covers an elapsed slice and a failed poll alike.
bool waitFor(int connection, short events) {
    pollfd waiting{connection, events, 0};
    return poll(&waiting, 1, kPollSlice) > 0;
}

}  // namespace

/// The server's TLS settings: one certificate and its key.
class LoopbackHTTPServer::TLSContext {
public:
    // Parses both PEM texts from memory and judges all steps together in ready, so that the
    // temporaries are freed on success and failure alike. The order of the && chain keeps null
    // pointers away from the SSL_CTX calls.
    explicit TLSContext(const LoopbackIdentity& identity) : context_(SSL_CTX_new(TLS_server_method())) {
        BIO* certificate =
            BIO_new_mem_buf(identity.certificatePEM.data(), static_cast<int>(identity.certificatePEM.size()));
        BIO* key = BIO_new_mem_buf(identity.keyPEM.data(), static_cast<int>(identity.keyPEM.size()));
        X509* x509 = certificate ? PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr) : nullptr;
        EVP_PKEY* privateKey = key ? PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr) : nullptr;
        const bool ready = context_ != nullptr && x509 != nullptr && privateKey != nullptr &&
                           SSL_CTX_use_certificate(context_, x509) == 1 &&
                           SSL_CTX_use_PrivateKey(context_, privateKey) == 1;
        // The context holds its own references to the certificate and key by now; these free
        // functions accept null.
        X509_free(x509);
        EVP_PKEY_free(privateKey);
        BIO_free(certificate);
        BIO_free(key);
        if (!ready) {
            // The destructor does not run when the constructor throws, so the context is freed
            // here.
            SSL_CTX_free(context_);
            throw std::runtime_error("loopback server: unusable certificate or key");
        }
    }
    ~TLSContext() { SSL_CTX_free(context_); }
    TLSContext(const TLSContext&) = delete;
    TLSContext& operator=(const TLSContext&) = delete;
    SSL_CTX* get() const { return context_; }

private:
    SSL_CTX* context_;
};

/// One accepted connection, plain or TLS. Every wait lasts one poll slice at most, so that
/// the caller can look at the stop flag in between.
class LoopbackHTTPServer::Channel {
public:
    Channel(int connection, SSL_CTX* tls, const std::atomic<bool>& stopping)
        : connection_(connection), stopping_(stopping) {
        // A plain connection keeps its socket blocking and ssl_ null, which is what the methods
        // test to tell the two kinds apart.
        if (tls == nullptr) return;
        // A TLS connection is driven without blocking; a write to a client that has left
        // must not raise SIGPIPE (OpenSSL writes without MSG_NOSIGNAL), so this thread
        // keeps it blocked, and the write fails with EPIPE instead.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        fcntl(connection, F_SETFL, fcntl(connection, F_GETFL) | O_NONBLOCK);
        ssl_ = SSL_new(tls);
        if (ssl_ != nullptr) SSL_set_fd(ssl_, connection);
    }
    // Frees the TLS state only; the socket belongs to the connection's thread, which closes it
    // after the Channel is gone.
    ~Channel() { SSL_free(ssl_); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    /// The TLS handshake (nothing for plain HTTP); false when it failed or the server stops.
    bool open() {
        if (ssl_ == nullptr) return true;
        for (;;) {
            const int result = SSL_accept(ssl_);
            if (result == 1) return true;
            if (!waitAfter(result)) return false;
        }
    }

    /// Bytes read into buffer; 0 when none came within a slice; -1 when the client left.
    ssize_t receive(char* buffer, size_t size) {
        if (ssl_ == nullptr) {
            // Polls first, since recv on this blocking socket could otherwise wait past a stop.
            if (!waitFor(connection_, POLLIN)) return 0;
            const ssize_t got = recv(connection_, buffer, size, 0);
            // An orderly close, for which recv returns 0, becomes -1, because 0 tells the caller
            // to try again.
            return got > 0 ? got : -1;
        }
        const int got = SSL_read(ssl_, buffer, static_cast<int>(size));
        if (got > 0) return got;
        return waitAfter(got) ? 0 : -1;
    }

    bool sendAll(std::string_view data) {
        while (!data.empty()) {
            if (ssl_ == nullptr) {
                // May take less than was offered, so the view shrinks by what was sent and the
                // loop goes on.
                const ssize_t sent = send(connection_, data.data(), data.size(), MSG_NOSIGNAL);
                if (sent <= 0) return false;
                data.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            // At most 1 MiB a call, which keeps the size within an int. When OpenSSL asks for a
            // retry, data is unchanged, so the call is repeated with the same bytes, as OpenSSL
            // requires.
            const int sent = SSL_write(ssl_, data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
            if (sent > 0) {
                data.remove_prefix(static_cast<size_t>(sent));
            } else if (!waitAfter(sent) || stopping_) {
                return false;
            }
        }
        return true;
    }

    /// The whole file: over plain HTTP straight from the page cache to the socket.
    bool sendFile(const std::filesystem::path& path) {
        // The TLS bytes must pass through OpenSSL, so the file is read here in pieces of 64 KiB
        // instead of using sendfile.
        if (ssl_ != nullptr) {
            std::ifstream file(path, std::ios::binary);
            std::string chunk(1 << 16, '\0');
            // The last, short read fails but leaves a count, which the second test picks up: 70000
            // bytes go out as 65536 and 4464.
            while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
                if (!sendAll(std::string_view(chunk.data(), static_cast<size_t>(file.gcount())))) return false;
            }
            return true;
        }
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return false;
        struct stat status {};
        bool sent = fstat(file, &status) == 0;
        for (off_t offset = 0; sent && offset < status.st_size;) {
            // sendfile advances offset itself, so a partial transfer resumes where it stopped.
            const ssize_t count = sendfile(connection_, file, &offset, static_cast<size_t>(status.st_size - offset));
            // A count of 0 before the expected size means the file has shrunk; it ends the loop as
            // a failure. An interrupted call is repeated.
            sent = count > 0 || (count < 0 && errno == EINTR);
        }
        close(file);
        return sent;
    }

    /// Tells the client that nothing more comes.
    void endWriting() {
        // The TLS closing alert goes out before the write side is shut, so the client can tell a
        // finished reply from a broken connection.
        if (ssl_ != nullptr) SSL_shutdown(ssl_);
        shutdown(connection_, SHUT_WR);
    }

private:
    /// After an OpenSSL call that returned `result`: waits a slice for what it wants and
    /// returns true, or false when it failed for good.
    bool waitAfter(int result) {
        // Reading may need the socket writable and writing may need it readable, so the direction
        // to wait for comes from OpenSSL and not from the caller. An elapsed slice also returns
        // true: the caller simply repeats its call.
        switch (SSL_get_error(ssl_, result)) {
            case SSL_ERROR_WANT_READ:
                waitFor(connection_, POLLIN);
                return !stopping_;
            case SSL_ERROR_WANT_WRITE:
                waitFor(connection_, POLLOUT);
                return !stopping_;
            default:
                // Errors left in this thread's queue could distort the next SSL_get_error.
                ERR_clear_error();
                return false;
        }
    }

    int connection_;
    const std::atomic<bool>& stopping_;
    SSL* ssl_ = nullptr;
};

namespace {

RecordedRequest parseRequest(const std::string& head) {
    RecordedRequest request;
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space1 = first.find(' ');
    const size_t space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
    // position 4.
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    // lineEnd stays on the CR LF before the line to read next. The caller cuts the head before its
    // blank line, so the last header has no CR LF of its own and runs to the end of the text.
    while (lineEnd != std::string::npos) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line =
            head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
        }
        lineEnd = next;
    }
    return request;
}

/// The declared Content-Length of a request, 0 when it has none or an unreadable one.
size_t declaredLength(const RecordedRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (!sameHeaderText(name, "Content-Length")) continue;
        try {
            return std::min<size_t>(std::stoull(value), kMaximumRecordedBody);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

// Announces the close because serve handles a single request per connection. The blank line is
// left out here and added by serve.
std::string replyHead(int status, const std::vector<std::string>& headerLines) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
    for (const auto& line : headerLines) head += line + "\r\n";
    return head + "Connection: close\r\n";
}

// The TLS context is made in the initialiser list, so an unusable identity throws before a socket
// exists.
LoopbackHTTPServer::LoopbackHTTPServer(bool ipv6, std::optional<LoopbackIdentity> identity, uint16_t port)
    : ipv6_(ipv6), tls_(identity ? std::make_shared<TLSContext>(*identity) : nullptr) {
    listener_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    if (port != 0) {
        // A fixed port is taken again at once after an earlier run of the same program.
        const int reuse = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    int result;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(port);
        result = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        result = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0 || listen(listener_, 64) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        close(listener_);
        throw std::system_error(error, std::generic_category(), "bind/listen");
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system picks a free port at bind; this reads back which one, for port() and
    // url().
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // Started last: the thread needs the listening socket and the members set up above.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// Only the acceptor adds to connections_, so once it is joined the list can be walked without the
// lock. The listener is closed last, when nothing polls it any more.
LoopbackHTTPServer::~LoopbackHTTPServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& thread : connections_) thread.join();
    close(listener_);
}

void LoopbackHTTPServer::on(const std::string& target, ScriptedReply reply) {
    const std::lock_guard guard(mutex_);
    replies_[target] = std::move(reply);
}

void LoopbackHTTPServer::handle(Handler handler) {
    const std::lock_guard guard(mutex_);
    handler_ = std::move(handler);
}

std::string LoopbackHTTPServer::url(std::string_view target) const {
    const std::string scheme = tls_ ? "https://" : "http://";
    return scheme + (ipv6_ ? "[::1]:" : "127.0.0.1:") + std::to_string(port_) + std::string(target);
}

// Returns a copy made under the lock, so the caller can read it while further requests are being
// recorded.
std::vector<RecordedRequest> LoopbackHTTPServer::requests() const {
    const std::lock_guard guard(mutex_);
    return requests_;
}

bool LoopbackHTTPServer::pause(std::chrono::milliseconds duration, const std::atomic<bool>* release) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    // Both conditions must be met to go on: the time has passed and release, if given, is true.
    while (std::chrono::steady_clock::now() < end || (release && !*release)) {
        if (stopping_) return false;
        // The added 1 makes up for the rounding down to whole milliseconds. Once the time is over
        // and only release is awaited, left is no longer positive and the clamp gives sleeps of 1
        // ms instead of a busy loop; a long wait is cut into slices of 20 ms.
        const int64_t left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count() + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(left, 1, kPollSlice)));
    }
    return !stopping_;
}

bool LoopbackHTTPServer::sendBody(Channel& channel, const ScriptedReply& reply) const {
    if (reply.chunkedCoding) {
        const auto framed = [&](std::string_view piece) {
            // An empty piece is skipped, because a chunk of size 0 would end the body.
            if (piece.empty()) return true;
            char size[24];
            // Chunk sizes are hexadecimal: 4096 bytes are announced as 1000.
            snprintf(size, sizeof size, "%zx\r\n", piece.size());
            return channel.sendAll(size) && channel.sendAll(piece) && channel.sendAll("\r\n");
        };
        if (!reply.bodyFile.empty()) {
            std::ifstream file(reply.bodyFile, std::ios::binary);
            std::string chunk(1 << 16, '\0');
            while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
                if (!framed(std::string_view(chunk.data(), static_cast<size_t>(file.gcount())))) return false;
            }
        } else {
            const size_t chunk = reply.chunkSize == 0 ? std::max<size_t>(reply.body.size(), 1) : reply.chunkSize;
            for (size_t offset = 0; offset < reply.body.size(); offset += chunk) {
                // No pause before the first piece: 10 bytes with a chunkSize of 4 go out as 4, 4
                // and 2, with two pauses.
                if (offset > 0 && !pause(reply.chunkDelay, reply.release.get())) return false;
                if (!framed(std::string_view(reply.body).substr(offset, chunk))) return false;
            }
        }
        // The zero chunk ends the body; it is sent only after all pieces went out, so an aborted
        // body stays recognisably incomplete.
        return channel.sendAll("0\r\n\r\n");
    }
    if (!reply.bodyFile.empty()) return channel.sendFile(reply.bodyFile);
    const size_t chunk = reply.chunkSize == 0 ? std::max<size_t>(reply.body.size(), 1) : reply.chunkSize;
    for (size_t offset = 0; offset < reply.body.size(); offset += chunk) {
        if (offset > 0 && !pause(reply.chunkDelay, reply.release.get())) return false;
        if (!channel.sendAll(std::string_view(reply.body).substr(offset, chunk))) return false;
    }
    return true;
}

void LoopbackHTTPServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, kPollSlice) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // Held while the thread is added to the list. Finished threads stay there until the
        // destructor joins them.
        const std::lock_guard guard(mutex_);
        connections_.emplace_back([this, connection] {
            {
                // The inner block destroys the Channel, and with it the TLS state, before the
                // socket is closed below.
                Channel channel(connection, tls_ ? tls_->get() : nullptr, stopping_);
                if (channel.open()) serve(channel);
            }
            close(connection);
        });
    }
}

void LoopbackHTTPServer::serve(Channel& channel) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping_) return;
        const ssize_t got = channel.receive(buffer, sizeof buffer);
        if (got < 0) return;
        if (got == 0) continue;
        head.append(buffer, static_cast<size_t>(got));
        // Anything but a request line (a TLS handshake, say) ends the connection at once.
        if (!std::isalpha(static_cast<unsigned char>(head.front()))) return;
    }
    const size_t headEnd = head.find("\r\n\r\n");
    RecordedRequest request = parseRequest(head.substr(0, headEnd));
    // Body bytes that arrived in the same read as the end of the head.
    request.body = head.substr(headEnd + 4);
    const size_t length = declaredLength(request);
    while (request.body.size() < length) {
        if (stopping_) return;
        const ssize_t got = channel.receive(buffer, sizeof buffer);
        // A client that stops sending early is still recorded, with the part of the body that
        // came, and the reply is attempted.
        if (got < 0) break;
        request.body.append(buffer, static_cast<size_t>(got));
    }
    // Drops bytes past the declared length; without a Content-Length the recorded body is empty.
    if (request.body.size() > length) request.body.resize(length);
    ScriptedReply reply;
    Handler handler;
    {
        const std::lock_guard guard(mutex_);
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // requests().
        requests_.push_back(request);
        const auto found = replies_.find(request.target);
        if (found != replies_.end()) {
            reply = found->second;
        } else if (handler_) {
            // Scripted targets win over the handler. It is copied here and called after the lock
            // is released, so a slow handler does not hold up other connections or the calls that
            // need the mutex.
            handler = handler_;
        } else {
            reply = ScriptedReply{replyHead(404, {"Content-Length: 0"}), ""};
        }
    }
    if (handler) reply = handler(request);
    if (!channel.sendAll(reply.head + "\r\n") || !sendBody(channel, reply)) return;
    if (!reply.holdOpen) {
        channel.endWriting();
        return;
    }
    // Discards whatever still comes in, until the client leaves or the server stops.
    while (!stopping_) {
        if (channel.receive(buffer, sizeof buffer) < 0) return;
    }
}

}  // namespace varnholt
