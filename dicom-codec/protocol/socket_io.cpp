#include "protocol/socket_io.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace dicom_codec::protocol {
namespace {

ssize_t sendMessage(int socket, const char* data, size_t size, int fd) {
    msghdr message{};
    iovec part{const_cast<char*>(data), size};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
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
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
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

}  // namespace

bool sendAll(int socket, const void* data, size_t size) {
    return sendAllWithDescriptor(socket, data, size, -1);
}

bool sendAllWithDescriptor(int socket, const void* data, size_t size, int fd) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t sent = sendMessage(socket, bytes, size, fd);
        if (sent <= 0) return false;
        fd = -1;  // the descriptor travelled with the first bytes
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int socket, void* data, size_t size) {
    return receiveAllWithDescriptor(socket, data, size, nullptr);
}

bool receiveAllWithDescriptor(int socket, void* data, size_t size, int* fd) {
    if (fd != nullptr) *fd = -1;
    char* bytes = static_cast<char*>(data);
    bool complete = true;
    while (size > 0) {
        msghdr message{};
        iovec part{bytes, size};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        ssize_t received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (received < 0 && errno == EINTR) continue;
        if (received > 0) takeDescriptors(message, fd);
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
