#pragma once
// The messages between the codec client and varnholt-dicom-worker, over one AF_UNIX
// stream socket. One request, then one reply, in turn; both sides are the same build
// on the same machine, so numbers travel in host byte order.
//
// Request: fixed header (magic, decode flag, path length), then the path bytes.
// Reply:   fixed header (magic, success, components, colour maximum, sample count,
//          text length), then the text: the metadata JSON on success, the error
//          message on failure. When the sample count is not zero, a sealed memfd of
//          sample count × 4 bytes holding the float samples travels with the header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/socket_io.h"

namespace dicom_codec::protocol {

struct Request {
    bool decode = false;
    std::string path;
};

struct Reply {
    bool success = false;
    std::string text;  // metadata JSON, or the error message
    int32_t components = 1;
    float colorMaximum = 255;
    uint64_t sampleCount = 0;
    int samplesFd = -1;  // owned by whoever holds the reply after receiving it
};

/// Longest path and text accepted; anything longer is treated as a broken peer.
inline constexpr size_t kMaximumPathLength = 1 << 20;
inline constexpr size_t kMaximumTextLength = size_t{1} << 30;

bool sendRequest(int socket, const Request& request);
/// False at end of stream (the client went away) or on a malformed request.
bool receiveRequest(int socket, Request& request);

/// Sends reply.samplesFd with the header when reply.sampleCount is not zero.
bool sendReply(int socket, const Reply& reply);
/// False when the worker died, sent something malformed or did not answer by the
/// deadline; reply.samplesFd is then -1.
bool receiveReply(int socket, Reply& reply, Deadline deadline = kNoDeadline);

}  // namespace dicom_codec::protocol
