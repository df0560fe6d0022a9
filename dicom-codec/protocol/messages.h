#pragma once
// The messages between the codec client and varnholt-dicom-worker, over one AF_UNIX
// stream socket. One request, then one reply, in turn; both sides are the same build
// on the same machine, so numbers travel in host byte order.
//
// Request: fixed header (magic, decode flag, workers sharing the memory budget, count of
//          released buffers, path length), then the path bytes, then the released
//          buffers' numbers.
// Header scan: the same header with its own magic, the count of paths in place of the
//          decode flag and their bytes in all in place of the path length; then each
//          path's length, the paths' bytes, then the released buffers' numbers. The
//          worker answers with one reply per path, in order, each sent as soon as that
//          path is done: a file that fails the byte test (common/dicom_byte_test.h) is
//          refused unread, every other one is read as a request without decode reads it.
// Reply:   fixed header (magic, outcome, components, colour maximum, sample count,
//          text length, buffer number, sample encoding), then the text: the metadata
//          JSON on success, the error message on failure. When the sample count is not
//          zero, the memfd holding the samples at its start travels with the header; it
//          is sealed against shrinking, so a mapping of it can never fault.
//
// Sample buffers are reused: the worker writes into a buffer only while the client has
// it back (its number listed in a request's released buffers), so a buffer the client
// still reads never changes under it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/sample_encoding.h"
#include "protocol/socket_io.h"

namespace dicom_codec::protocol {

struct Request {
    bool decode = false;
    std::string path;
    std::vector<uint32_t> released{};  // buffers the client no longer reads
    // The workers that share the memory budget while this request runs (at least 1): the
    // worker serves it within its share of the budget.
    uint32_t sharedBy = 1;
};

struct HeaderScan {
    std::vector<std::string> paths;
    std::vector<uint32_t> released{};
    uint32_t sharedBy = 1;
};

/// What the client sends the worker.
using ClientMessage = std::variant<Request, HeaderScan>;

struct Reply {
    bool success = false;
    std::string text;  // metadata JSON, or the error message
    int32_t components = 1;
    float colorMaximum = 255;
    uint64_t sampleCount = 0;
    int samplesFd = -1;   // owned by whoever holds the reply after receiving it
    uint32_t buffer = 0;  // the worker's number of the samples' buffer
    SampleEncoding encoding = SampleEncoding::float32;
    // A failure because the worker was refused memory within its share of the budget.
    bool outOfMemory = false;
};

/// The exit status of a worker that died after it was refused memory.
inline constexpr int kOutOfMemoryExitStatus = 3;

/// The most released buffers one request lists.
inline constexpr size_t kMaximumReleased = 4096;

/// Longest path and text accepted; anything longer is treated as a broken peer.
inline constexpr size_t kMaximumPathLength = 1 << 20;
/// The most paths one header scan carries, and their bytes in all.
inline constexpr size_t kMaximumScanPaths = 4096;
inline constexpr size_t kMaximumScanBytes = size_t{64} << 20;

/// The message of a file that is no DICOM file a header read can read.
inline constexpr const char* kUnreadableFileMessage = "Not a readable DICOM file";
inline constexpr size_t kMaximumTextLength = size_t{1} << 30;

bool sendRequest(int socket, const Request& request);
/// False when the scan has no paths, more than kMaximumScanPaths or longer ones than
/// accepted, or on any error.
bool sendHeaderScan(int socket, const HeaderScan& scan);
/// A request or a header scan, its start awaited as `waiting` says. False at end of stream
/// (the client went away) or on a malformed message (one shared by no worker, or a scan of
/// no path, included).
bool receiveMessage(int socket, ClientMessage& message, Waiting waiting = Waiting::askingFirst);

/// Sends reply.samplesFd with the header when reply.sampleCount is not zero.
bool sendReply(int socket, const Reply& reply);
/// False when the worker died, sent something malformed (an unknown sample encoding
/// included) or did not answer by the deadline; reply.samplesFd is then -1.
bool receiveReply(int socket, Reply& reply, Deadline deadline = kNoDeadline, Waiting waiting = Waiting::askingFirst);

/// The replies to one header scan, read as receiveReply reads them with Waiting::asleep,
/// but in large pieces: one receive takes every reply already sent, where receiveReply
/// takes at least two per reply. Such a reply carries no samples: one with a sample count or
/// a descriptor is malformed. Holds bytes received past the reply returned, so one reader
/// serves a whole scan.
class ScanReplies {
public:
    explicit ScanReplies(int socket);
    /// The next reply; false as receiveReply.
    bool receive(Reply& reply, Deadline deadline);

private:
    /// At least count bytes held (count at most the buffer's size); false as receiveReply.
    bool hold(size_t count, Deadline deadline);

    int socket_;
    std::vector<char> buffer_;
    size_t start_ = 0;  // the held bytes: buffer_[start_, end_)
    size_t end_ = 0;
};

}  // namespace dicom_codec::protocol
