/*
 * Serves scripted HTTP replies on the loopback interface and records the requests it gets. One
 * thread accepts connections and starts a further thread for each, which reads a request head,
 * looks up the reply by its exact target and sends it. A mutex guards the replies, the recorded
 * requests and, while accepting, the list of threads. Waits are cut into short slices so that
 * these threads notice the stop flag soon after destruction begins.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>
#include <system_error>

namespace varnholt {

namespace {

constexpr int kPollSlice = 20;  // milliseconds between looks at the stop flag

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// departed client into an error return where SIGPIPE would end the test process.
bool sendAll(int connection, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = send(connection, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// The whole file, straight from the page cache to the socket.
bool sendFile(int connection, const std::filesystem::path& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status {};
    bool sent = fstat(file, &status) == 0;
    // sendfile advances offset itself, so the loop has no step of its own. An interrupted call is
    // retried from the same place, and a count of 0 before the end, as when the file shrinks, is a
    // failure.
    for (off_t offset = 0; sent && offset < status.st_size;) {
        const ssize_t count = sendfile(connection, file, &offset, static_cast<size_t>(status.st_size - offset));
        sent = count > 0 || (count < 0 && errno == EINTR);
    }
    close(file);
    return sent;
}

// Expects the head without its closing blank line. "GET /a HTTP/1.1" followed by "Host: b" gives
// method "GET", target "/a" and one header; lineEnd rests on the line break before the next line
// to read.
RecordedRequest parseRequest(const std::string& head) {
    RecordedRequest request;
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space1 = first.find(' ');
    const size_t space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line =
            head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        // Only the first colon separates, so "Host: b:80" keeps "b:80" as its value. Lines without
        // a colon are dropped.
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
        }
        lineEnd = next;
    }
    return request;
}

}  // namespace

// Ends after the last header line, without the blank line, so a caller can still append headers;
// serve adds the blank line when sending.
std::string replyHead(int status, const std::vector<std::string>& headerLines) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
    for (const auto& line : headerLines) head += line + "\r\n";
    return head + "Connection: close\r\n";
}

LoopbackHTTPServer::LoopbackHTTPServer(bool ipv6) : ipv6_(ipv6) {
    listener_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    int result;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        result = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0 || listen(listener_, 64) != 0) {
        // close may change errno, so the cause is saved first.
        const int error = errno;
        close(listener_);
        throw std::system_error(error, std::generic_category(), "bind/listen");
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    // The address was bound with port 0, which lets the system pick a free port; getsockname tells
    // which one, in network byte order.
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // Started last, when the listener and port are set and no later step can throw past a running
    // thread.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
    // The order matters: once the acceptor has been joined, the thread list can no longer grow, so
    // it is walked without the lock. The listener is closed last because the acceptor polls it.
    stopping_ = true;
    acceptor_.join();
    for (auto& thread : connections_) thread.join();
    close(listener_);
}

// The target must match in full, query included. A later call for the same target replaces the
// reply for requests not yet looked up.
void LoopbackHTTPServer::on(const std::string& target, ScriptedReply reply) {
    const std::lock_guard guard(mutex_);
    replies_[target] = std::move(reply);
}

std::string LoopbackHTTPServer::url(std::string_view target) const {
    return (ipv6_ ? "http://[::1]:" : "http://127.0.0.1:") + std::to_string(port_) + std::string(target);
}

// Returns a copy, so a test can read it while connection threads go on recording.
std::vector<RecordedRequest> LoopbackHTTPServer::requests() const {
    const std::lock_guard guard(mutex_);
    return requests_;
}

// Sleeps at most 20 ms at a time and returns false once the server is stopping. The added 1 makes
// up for the cast rounding down, so a remainder under a millisecond still sleeps.
bool LoopbackHTTPServer::pause(std::chrono::milliseconds duration) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(
            kPollSlice,
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count() +
                1)));
    }
    return !stopping_;
}

bool LoopbackHTTPServer::sendBody(int connection, const ScriptedReply& reply) const {
    if (!reply.bodyFile.empty()) return sendFile(connection, reply.bodyFile);
    // Size 0 sends the body in one piece. Ten bytes in chunks of 4 go out as 4, 4 and 2, with the
    // delay before the second and third.
    const size_t chunk = reply.chunkSize == 0 ? std::max<size_t>(reply.body.size(), 1) : reply.chunkSize;
    for (size_t offset = 0; offset < reply.body.size(); offset += chunk) {
        if (offset > 0 && !pause(reply.chunkDelay)) return false;
        if (!sendAll(connection, std::string_view(reply.body).substr(offset, chunk))) return false;
    }
    return true;
}

void LoopbackHTTPServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, kPollSlice) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        const std::lock_guard guard(mutex_);
        // The thread closes its connection however serve returns, and its handle stays in the list
        // until the destructor joins it.
        connections_.emplace_back([this, connection] {
            serve(connection);
            close(connection);
        });
    }
}

void LoopbackHTTPServer::serve(int connection) {
    std::string head;
    char buffer[4096];
    // The blank line may arrive split over two reads, so the whole head is searched each time.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping_) return;
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kPollSlice) <= 0) continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<size_t>(got));
        // Anything but a request line (a TLS handshake, say) ends the connection at once.
        if (!std::isalpha(static_cast<unsigned char>(head.front()))) return;
    }
    RecordedRequest request = parseRequest(head.substr(0, head.find("\r\n\r\n")));
    ScriptedReply reply;
    {
        const std::lock_guard guard(mutex_);
        // Recorded before the reply goes out, so a client that has its answer will find its
        // request listed. The reply is copied so that the lock is not held during slow sends.
        requests_.push_back(request);
        const auto found = replies_.find(request.target);
        reply = found != replies_.end() ? found->second : ScriptedReply{replyHead(404, {"Content-Length: 0"}), ""};
    }
    if (!sendAll(connection, reply.head + "\r\n") || !sendBody(connection, reply)) return;
    if (!reply.holdOpen) {
        // Ends the sending side, which tells the client that the reply is complete.
        shutdown(connection, SHUT_WR);
        return;
    }
    // Further input is read and discarded until the client closes or the server stops.
    while (!stopping_) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kPollSlice) <= 0) continue;
        if (recv(connection, buffer, sizeof buffer, 0) <= 0) return;
    }
}

}  // namespace varnholt
