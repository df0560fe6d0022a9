#include "protocol/messages.h"

#include "protocol/socket_io.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::protocol {
namespace {

constexpr uint32_t kRequestMagic = 0x51424356;  // "VCBQ"
constexpr uint32_t kReplyMagic = 0x52424356;    // "VCBR"

struct RequestHeader {
    uint32_t magic;
    uint32_t decode;
    uint64_t pathLength;
};

struct ReplyHeader {
    uint32_t magic;
    uint32_t success;
    int32_t components;
    float colorMaximum;
    uint64_t sampleCount;
    uint64_t textLength;
};

}  // namespace

bool sendRequest(int socket, const Request& request) {
    RequestHeader header{kRequestMagic, request.decode ? 1u : 0u, request.path.size()};
    const iovec parts[] = {{&header, sizeof(header)}, {const_cast<char*>(request.path.data()), request.path.size()}};
    return sendAll(socket, parts);
}

bool receiveRequest(int socket, Request& request) {
    RequestHeader header;
    if (!receiveAll(socket, &header, sizeof(header))) return false;
    if (header.magic != kRequestMagic || header.pathLength > kMaximumPathLength) return false;
    request.decode = header.decode != 0;
    request.path.resize(header.pathLength);
    return receiveAll(socket, request.path.data(), request.path.size());
}

bool sendReply(int socket, const Reply& reply) {
    ReplyHeader header{kReplyMagic,        reply.success ? 1u : 0u, reply.components,
                       reply.colorMaximum, reply.sampleCount,       reply.text.size()};
    int fd = reply.sampleCount != 0 ? reply.samplesFd : -1;
    const iovec parts[] = {{&header, sizeof(header)}, {const_cast<char*>(reply.text.data()), reply.text.size()}};
    return sendAll(socket, parts, fd);
}

bool receiveReply(int socket, Reply& reply, Deadline deadline) {
    ReplyHeader header;
    int received = -1;
    if (!receiveAllWithDescriptor(socket, &header, sizeof(header), &received, deadline)) return false;
    UniqueFd fd(received);
    if (header.magic != kReplyMagic || header.textLength > kMaximumTextLength ||
        (header.sampleCount == 0) == fd.valid())
        return false;
    reply.text.resize(header.textLength);
    if (!receiveAll(socket, reply.text.data(), reply.text.size(), deadline)) return false;
    reply.success = header.success != 0;
    reply.components = header.components;
    reply.colorMaximum = header.colorMaximum;
    reply.sampleCount = header.sampleCount;
    reply.samplesFd = fd.release();
    return true;
}

}  // namespace dicom_codec::protocol
