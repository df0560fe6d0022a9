#include "protocol/socket_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/usable_cores.h"

namespace dicom_codec::protocol {
namespace {

// Requests and replies have two parts; room for a few more keeps this general.
constexpr size_t kMaximumParts = 4;

// How long a receiver keeps asking before it sleeps. The peer mostly answers within
// tens of microseconds (a header read, the next request of a scan), and a receiver that
// sleeps must then be woken on its processor, which, idle meanwhile, may have been halted:
// two such wake-ups cost a header read more than the read itself. Where the program may
// use fewer than kProcessorsForAsking processors (its affinity, its quota), the asking
// would take the time from the peer, so there it sleeps at once.
constexpr auto kAskingBeforeSleep = std::chrono::microseconds(50);
// Asking longer spans what a wake-up would cost twice over: a client takes some 100–400 µs
// over a decoded 512 × 512 frame (its metadata, the rescale) before its next request, and a
// caller woken ahead of a reply asks on across the time it is due (client/reply_timing.h).
constexpr auto kAskingLongerBeforeSleep = std::chrono::microseconds(500);
constexpr unsigned kProcessorsForAsking = 4;

bool asksBeforeSleeping() {
    static const bool asks = usableCores() >= kProcessorsForAsking;
    return asks;
}

void pauseWhileAsking() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

ssize_t sendMessage(int socket, iovec* parts, size_t count, int fd) {
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    for (;;) {
        ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0) return sent;
        if (errno != EINTR) return -1;
    }
}

// Takes the descriptors out of a received message: the first goes to *fd when fd is
// given and still empty, every other one is closed.
void takeDescriptors(msghdr& message, int* fd) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int received;
            std::memcpy(&received, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            if (fd != nullptr && *fd < 0)
                *fd = received;
            else
                close(received);
        }
    }
}

// One non-blocking receive of up to size bytes; the descriptors it carries go as
// takeDescriptors says.
ssize_t receiveMessage(int socket, void* data, size_t size, int* fd) {
    msghdr message{};
    iovec part{data, size};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (received > 0) takeDescriptors(message, fd);
    return received;
}

// Milliseconds left until the deadline, rounded up; -1 (no limit) for kNoDeadline.
int pollTimeout(Deadline deadline) {
    if (deadline == kNoDeadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Sleeps until the socket has data, has been closed by the peer or has failed; false
// also when the deadline passes first.
bool waitReadable(int socket, Deadline deadline) {
    pollfd entry{socket, POLLIN, 0};
    for (;;) {
        int ready = poll(&entry, 1, pollTimeout(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

bool sendAll(int socket, std::span<const iovec> parts, int fd) {
    std::array<iovec, kMaximumParts> pending;
    size_t count = 0;
    for (const iovec& part : parts) {
        if (part.iov_len == 0) continue;
        if (count == pending.size()) return false;
        pending[count++] = part;
    }
    iovec* next = pending.data();
    while (count > 0) {
        ssize_t sent = sendMessage(socket, next, count, fd);
        if (sent <= 0) return false;
        fd = -1;  // the descriptor travelled with the first bytes
        auto left = static_cast<size_t>(sent);
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
    return true;
}

size_t receiveSome(int socket, void* data, size_t size, Deadline deadline, bool* descriptors) {
    for (;;) {
        int first = -1;
        const ssize_t received = receiveMessage(socket, data, size, &first);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::chrono::steady_clock::now() < deadline && waitReadable(socket, deadline)) continue;
            return 0;
        }
        if (received <= 0) return 0;
        if (first >= 0) {
            close(first);
            *descriptors = true;
        }
        return static_cast<size_t>(received);
    }
}

bool receiveAll(int socket, void* data, size_t size, Deadline deadline, Waiting waiting) {
    return receiveAllWithDescriptor(socket, data, size, nullptr, deadline, waiting);
}

bool receiveAllWithDescriptor(int socket, void* data, size_t size, int* fd, Deadline deadline, Waiting waiting) {
    if (fd != nullptr) *fd = -1;
    char* bytes = static_cast<char*>(data);
    bool complete = true;
    std::optional<Deadline> askingUntil;  // set at the first wait
    while (size > 0) {
        const ssize_t received = receiveMessage(socket, bytes, size, fd);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto now = std::chrono::steady_clock::now();
            if (!askingUntil) {
                const auto asking = waiting == Waiting::askingLonger ? kAskingLongerBeforeSleep : kAskingBeforeSleep;
                askingUntil = waiting != Waiting::asleep && asksBeforeSleeping() ? now + asking : now;
            }
            if (now < *askingUntil && now < deadline) {
                // Asking longer gives way to any thread waiting for this processor: the peer
                // may be the one, on a machine whose processors are all busy.
                if (waiting == Waiting::askingLonger)
                    sched_yield();
                else
                    pauseWhileAsking();
                continue;
            }
            if (waitReadable(socket, deadline)) continue;
        }
        if (received <= 0) {
            complete = false;
            break;
        }
        bytes += received;
        size -= static_cast<size_t>(received);
    }
    if (!complete && fd != nullptr && *fd >= 0) {
        close(*fd);
        *fd = -1;
    }
    return complete;
}

}  // namespace dicom_codec::protocol
