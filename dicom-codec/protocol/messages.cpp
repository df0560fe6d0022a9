/*
 * Turns requests, header scans and replies into bytes on a socket and back. Each message opens
 * with a fixed struct sent as raw memory, whose magic and counts tell the receiver what follows,
 * so a sender and its receiving twin must keep the same order of parts. Receivers check a header's
 * counts against their limits before sizing memory by them. After a false return the stream may
 * stand in the middle of a message and can't be resumed. ScanReplies reads ahead into its own
 * buffer, so nothing else may read that socket until the scan is over.
 */
#include "protocol/messages.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "protocol/socket_io.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::protocol {
namespace {

constexpr uint32_t kRequestMagic = 0x51424356;  // "VCBQ"
constexpr uint32_t kScanMagic = 0x53424356;     // "VCBS"
constexpr uint32_t kReplyMagic = 0x52424356;    // "VCBR"

// A request's header; a header scan's has the count of paths in place of the decode flag
// and their bytes in all in place of the path length.
struct RequestHeader {
    uint32_t magic;
    uint32_t decode;
    uint32_t sharedBy;
    uint32_t releasedCount;
    // The four 32-bit fields before it fill 16 bytes, so it lies aligned without padding in the
    // raw bytes sent.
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

// Success wins: the memory flag counts only for a reply that failed.
uint32_t outcomeOf(const Reply& reply) {
    if (reply.success) return kSucceeded;
    return reply.outOfMemory ? kOutOfMemory : kFailed;
}

}  // namespace

bool sendRequest(int socket, const Request& request) {
    // Checked before the count is narrowed to 32 bits; receiveMessage refuses a longer list as
    // well.
    if (request.released.size() > kMaximumReleased) return false;
    RequestHeader header{kRequestMagic, request.decode ? 1u : 0u, request.sharedBy,
                         static_cast<uint32_t>(request.released.size()), request.path.size()};
    // The casts only satisfy iovec, whose base pointer is not const; sending reads the bytes. An
    // empty part is skipped by sendAll.
    const iovec parts[] = {
        {&header, sizeof(header)},
        {const_cast<char*>(request.path.data()), request.path.size()},
        {const_cast<uint32_t*>(request.released.data()), request.released.size() * sizeof(uint32_t)}};
    return sendAll(socket, parts);
}

bool sendHeaderScan(int socket, const HeaderScan& scan) {
    if (scan.paths.empty() || scan.paths.size() > kMaximumScanPaths || scan.released.size() > kMaximumReleased)
        return false;
    // The parts below point into lengths and bytes, so both must live until sendAll returns.
    std::vector<uint32_t> lengths;
    lengths.reserve(scan.paths.size());
    std::string bytes;
    for (const std::string& path : scan.paths) {
        if (path.size() > kMaximumPathLength) return false;
        lengths.push_back(static_cast<uint32_t>(path.size()));
        bytes += path;
    }
    if (bytes.size() > kMaximumScanBytes) return false;
    RequestHeader header{kScanMagic, static_cast<uint32_t>(scan.paths.size()), scan.sharedBy,
                         static_cast<uint32_t>(scan.released.size()), bytes.size()};
    // Four parts are the most sendAll takes; with a fifth non-empty one it would return false.
    const iovec parts[] = {{&header, sizeof(header)},
                           {lengths.data(), lengths.size() * sizeof(uint32_t)},
                           {bytes.data(), bytes.size()},
                           {const_cast<uint32_t*>(scan.released.data()), scan.released.size() * sizeof(uint32_t)}};
    return sendAll(socket, parts);
}

namespace {

bool receiveRequestAfter(int socket, const RequestHeader& header, Request& request) {
    // The count of released buffers has already been checked by receiveMessage, the path length
    // has not.
    if (header.pathLength > kMaximumPathLength) return false;
    request.decode = header.decode != 0;
    request.sharedBy = header.sharedBy;
    request.path.resize(header.pathLength);
    request.released.resize(header.releasedCount);
    return receiveAll(socket, request.path.data(), request.path.size()) &&
           receiveAll(socket, request.released.data(), request.released.size() * sizeof(uint32_t));
}

bool receiveScanAfter(int socket, const RequestHeader& header, HeaderScan& scan) {
    const uint32_t count = header.decode;
    // These limits cap the allocations below at 16 KiB of lengths and 64 MiB of path bytes.
    if (count == 0 || count > kMaximumScanPaths || header.pathLength > kMaximumScanBytes) return false;
    std::vector<uint32_t> lengths(count);
    std::string bytes(header.pathLength, '\0');
    if (!receiveAll(socket, lengths.data(), lengths.size() * sizeof(uint32_t)) ||
        !receiveAll(socket, bytes.data(), bytes.size()))
        return false;
    scan.sharedBy = header.sharedBy;
    scan.paths.clear();
    scan.paths.reserve(count);
    size_t start = 0;
    for (const uint32_t length : lengths) {
        // start never passes the end of bytes, so the subtraction can't wrap. With 10 bytes and
        // lengths 4 and 7, the second is refused because only 6 are left.
        if (length > bytes.size() - start) return false;
        scan.paths.emplace_back(bytes, start, length);
        start += length;
    }
    // The lengths must use up the bytes exactly: 4 and 5 over 10 bytes leave one over, and the
    // scan is refused.
    if (start != bytes.size()) return false;
    scan.released.resize(header.releasedCount);
    return receiveAll(socket, scan.released.data(), scan.released.size() * sizeof(uint32_t));
}

}  // namespace

bool receiveMessage(int socket, ClientMessage& message, Waiting waiting) {
    RequestHeader header;
    // Without a deadline, an idle receiver waits here until a message comes or the peer closes.
    // The waiting mode applies to the header alone; the parts after it are received with the
    // default one.
    if (!receiveAll(socket, &header, sizeof(header), kNoDeadline, waiting)) return false;
    if (header.releasedCount > kMaximumReleased || header.sharedBy == 0) return false;
    // emplace discards whatever the message held before, so nothing of an earlier request carries
    // over into this one.
    if (header.magic == kRequestMagic) return receiveRequestAfter(socket, header, message.emplace<Request>());
    if (header.magic == kScanMagic) return receiveScanAfter(socket, header, message.emplace<HeaderScan>());
    return false;
}

bool sendReply(int socket, const Reply& reply) {
    ReplyHeader header{kReplyMagic,       outcomeOf(reply),  reply.components, reply.colorMaximum,
                       reply.sampleCount, reply.text.size(), reply.buffer,     static_cast<uint32_t>(reply.encoding)};
    // The receiver refuses a descriptor without samples, so one is sent only with a sample count.
    // It is not closed here and stays the caller's.
    int fd = reply.sampleCount != 0 ? reply.samplesFd : -1;
    const iovec parts[] = {{&header, sizeof(header)}, {const_cast<char*>(reply.text.data()), reply.text.size()}};
    return sendAll(socket, parts, fd);
}

namespace {

// A reply's header as valid: a known magic, outcome and encoding, a text of accepted length.
std::optional<SampleEncoding> checkedEncoding(const ReplyHeader& header) {
    if (header.magic != kReplyMagic || header.textLength > kMaximumTextLength || header.outcome > kOutOfMemory)
        return std::nullopt;
    return sampleEncoding(header.encoding);
}

// Leaves the text and the descriptor to the caller. Both receivers call it once the whole text is
// in, so a reply cut short doesn't set these fields.
void takeHeader(const ReplyHeader& header, SampleEncoding encoding, Reply& reply) {
    reply.success = header.outcome == kSucceeded;
    reply.outOfMemory = header.outcome == kOutOfMemory;
    reply.components = header.components;
    reply.colorMaximum = header.colorMaximum;
    reply.sampleCount = header.sampleCount;
    reply.buffer = header.buffer;
    reply.encoding = encoding;
}

// What one receive of a header scan's replies asks for at most.
constexpr size_t kScanReplyBytes = 64 << 10;

}  // namespace

bool receiveReply(int socket, Reply& reply, Deadline deadline, Waiting waiting) {
    ReplyHeader header;
    int received = -1;
    // The descriptor travels with the header's first bytes and must be taken here: the plain
    // receiveAll for the text would close it.
    if (!receiveAllWithDescriptor(socket, &header, sizeof(header), &received, deadline, waiting)) return false;
    UniqueFd fd(received);
    const std::optional<SampleEncoding> encoding = checkedEncoding(header);
    // Samples and descriptor must come together: a count of 0 with a descriptor compares true with
    // true, a count of 5 without one false with false, and both are refused.
    if (!encoding || (header.sampleCount == 0) == fd.valid()) return false;
    reply.text.resize(header.textLength);
    if (!receiveAll(socket, reply.text.data(), reply.text.size(), deadline, waiting)) return false;
    takeHeader(header, *encoding, reply);
    reply.samplesFd = fd.release();
    return true;
}

ScanReplies::ScanReplies(int socket) : socket_(socket), buffer_(kScanReplyBytes) {}

bool ScanReplies::hold(size_t count, Deadline deadline) {
    if (end_ - start_ >= count) return true;
    // Held bytes move to the front only when count doesn't fit behind start_. With start_ at 65520
    // and end_ at 65530, a 40-byte header finds 16 bytes of room, so the 10 held bytes move to 0.
    if (buffer_.size() - start_ < count) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // There is room behind end_ on every pass, since start_ + count lies within the buffer; each
    // receive asks for all of it and so may bring later replies too.
    while (end_ - start_ < count) {
        bool descriptors = false;
        const size_t got = receiveSome(socket_, buffer_.data() + end_, buffer_.size() - end_, deadline, &descriptors);
        if (got == 0 || descriptors) return false;
        end_ += got;
    }
    return true;
}

bool ScanReplies::receive(Reply& reply, Deadline deadline) {
    reply.samplesFd = -1;
    ReplyHeader header;
    if (!hold(sizeof(header), deadline)) return false;
    // Copied out because a header may start at any offset, after a text of any length.
    std::memcpy(&header, buffer_.data() + start_, sizeof(header));
    start_ += sizeof(header);
    const std::optional<SampleEncoding> encoding = checkedEncoding(header);
    if (!encoding || header.sampleCount != 0) return false;
    reply.text.resize(header.textLength);
    // The text as far as it is held, then the rest: through the buffer when it fits there,
    // straight into the text when not.
    size_t done = std::min<size_t>(header.textLength, end_ - start_);
    // Of a 300-byte text with 120 bytes held, 120 are copied now and 180 remain. Whenever
    // something remains, the buffer has been emptied, so the direct receive below skips no held
    // byte.
    std::memcpy(reply.text.data(), buffer_.data() + start_, done);
    start_ += done;
    const size_t rest = header.textLength - done;
    // hold can't gather more than the buffer's size. A longer rest is received to its exact
    // length, which leaves the next reply in the socket.
    if (rest > 0 && rest <= buffer_.size()) {
        if (!hold(rest, deadline)) return false;
        std::memcpy(reply.text.data() + done, buffer_.data() + start_, rest);
        start_ += rest;
    } else if (rest > 0 && !receiveAll(socket_, reply.text.data() + done, rest, deadline, Waiting::asleep)) {
        return false;
    }
    takeHeader(header, *encoding, reply);
    return true;
}

}  // namespace dicom_codec::protocol
