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
    uint32_t sharedBy;
    uint32_t releasedCount;
    uint64_t pathLength;
};

// What became of the request.
enum Outcome : uint32_t { kFailed = 0, kSucceeded = 1, kOutOfMemory = 2 };

struct ReplyHeader {
    uint32_t magic;
    uint32_t outcome;
    int32_t components;
    float colorMaximum;
    uint64_t sampleCount;
    uint64_t textLength;
    uint32_t buffer;
    uint32_t encoding;
};

uint32_t outcomeOf(const Reply& reply) {
    if (reply.success) return kSucceeded;
    return reply.outOfMemory ? kOutOfMemory : kFailed;
}

}  // namespace

bool sendRequest(int socket, const Request& request) {
    if (request.released.size() > kMaximumReleased) return false;
    RequestHeader header{kRequestMagic, request.decode ? 1u : 0u, request.sharedBy,
                         static_cast<uint32_t>(request.released.size()), request.path.size()};
    const iovec parts[] = {
        {&header, sizeof(header)},
        {const_cast<char*>(request.path.data()), request.path.size()},
        {const_cast<uint32_t*>(request.released.data()), request.released.size() * sizeof(uint32_t)}};
    return sendAll(socket, parts);
}

bool receiveRequest(int socket, Request& request) {
    RequestHeader header;
    if (!receiveAll(socket, &header, sizeof(header))) return false;
    if (header.magic != kRequestMagic || header.pathLength > kMaximumPathLength ||
        header.releasedCount > kMaximumReleased || header.sharedBy == 0)
        return false;
    request.decode = header.decode != 0;
    request.sharedBy = header.sharedBy;
    request.path.resize(header.pathLength);
    request.released.resize(header.releasedCount);
    return receiveAll(socket, request.path.data(), request.path.size()) &&
           receiveAll(socket, request.released.data(), request.released.size() * sizeof(uint32_t));
}

bool sendReply(int socket, const Reply& reply) {
    ReplyHeader header{kReplyMagic,       outcomeOf(reply),  reply.components, reply.colorMaximum,
                       reply.sampleCount, reply.text.size(), reply.buffer,     static_cast<uint32_t>(reply.encoding)};
    int fd = reply.sampleCount != 0 ? reply.samplesFd : -1;
    const iovec parts[] = {{&header, sizeof(header)}, {const_cast<char*>(reply.text.data()), reply.text.size()}};
    return sendAll(socket, parts, fd);
}

bool receiveReply(int socket, Reply& reply, Deadline deadline) {
    ReplyHeader header;
    int received = -1;
    if (!receiveAllWithDescriptor(socket, &header, sizeof(header), &received, deadline)) return false;
    UniqueFd fd(received);
    const std::optional<SampleEncoding> encoding = sampleEncoding(header.encoding);
    if (header.magic != kReplyMagic || header.textLength > kMaximumTextLength || header.outcome > kOutOfMemory ||
        (header.sampleCount == 0) == fd.valid() || !encoding)
        return false;
    reply.text.resize(header.textLength);
    if (!receiveAll(socket, reply.text.data(), reply.text.size(), deadline)) return false;
    reply.success = header.outcome == kSucceeded;
    reply.outOfMemory = header.outcome == kOutOfMemory;
    reply.components = header.components;
    reply.colorMaximum = header.colorMaximum;
    reply.sampleCount = header.sampleCount;
    reply.buffer = header.buffer;
    reply.encoding = *encoding;
    reply.samplesFd = fd.release();
    return true;
}

}  // namespace dicom_codec::protocol
