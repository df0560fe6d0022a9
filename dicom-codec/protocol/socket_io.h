#pragma once
// Blocking reads and writes on the AF_UNIX stream socket between the codec client and
// its worker, including passing one file descriptor alongside the data. Writes use
// MSG_NOSIGNAL, so a peer that has gone away gives an error instead of SIGPIPE.
//
// Each message goes out in one sendmsg (its parts gathered), so the peer wakes once
// per message. A receiver that has to wait first keeps asking for a few tens of
// microseconds, then waits in poll for POLLIN: a process asleep in recvmsg itself is
// also woken each time the peer consumes data this side sent, which would cost a
// context switch per message for nothing.
#include <chrono>
#include <cstddef>
#include <span>

#include <sys/uio.h>

namespace dicom_codec::protocol {

/// Sends every byte of the parts, in order; false on any error (the peer closed, for
/// example). fd, when not -1, travels with the first bytes (SCM_RIGHTS).
bool sendAll(int socket, std::span<const iovec> parts, int fd = -1);

/// The moment a receive gives up waiting; the largest time point waits for ever.
using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

/// How a receiver waits for bytes that are not there yet: asking for a while first (above);
/// asking longer first, for a receiver whose peer answers after work of its own of a few
/// hundred microseconds (a worker waiting for the next request while the client rescales
/// the samples of a decode); or asleep at once, for a receiver whose peer works longer than
/// the asking lasts between two messages (a header scan's replies, each a file's read away
/// from the last).
enum class Waiting { askingFirst, askingLonger, asleep };

/// Receives exactly size bytes; false on end of stream, error or when the deadline
/// passes. Descriptors that arrive with the data are closed.
bool receiveAll(int socket, void* data, size_t size, Deadline deadline = kNoDeadline,
                Waiting waiting = Waiting::askingFirst);

/// Receives at least one byte and at most size, asleep until some are there; 0 at end of
/// stream, on error or when the deadline passes. Descriptors that arrive with the bytes
/// are closed, and *descriptors is then set.
size_t receiveSome(int socket, void* data, size_t size, Deadline deadline, bool* descriptors);

/// Receives exactly size bytes and at most one descriptor sent with them, which is
/// stored in *fd (close-on-exec) or left at -1. Further descriptors are closed. On
/// false, *fd is closed and reset to -1.
bool receiveAllWithDescriptor(int socket, void* data, size_t size, int* fd, Deadline deadline = kNoDeadline,
                              Waiting waiting = Waiting::askingFirst);

}  // namespace dicom_codec::protocol
