#pragma once
// Blocking reads and writes on the AF_UNIX stream socket between the codec client and
// its worker, including passing one file descriptor alongside the data. Writes use
// MSG_NOSIGNAL, so a peer that has gone away gives an error instead of SIGPIPE.
#include <cstddef>

namespace dicom_codec::protocol {

/// Sends all size bytes; false on any error (the peer closed, for example).
bool sendAll(int socket, const void* data, size_t size);

/// Sends all size bytes with fd attached to the first of them (SCM_RIGHTS).
bool sendAllWithDescriptor(int socket, const void* data, size_t size, int fd);

/// Receives exactly size bytes; false on end of stream or error. Descriptors that
/// arrive with the data are closed.
bool receiveAll(int socket, void* data, size_t size);

/// Receives exactly size bytes and at most one descriptor sent with them, which is
/// stored in *fd (close-on-exec) or left at -1. Further descriptors are closed. On
/// false, *fd is closed and reset to -1.
bool receiveAllWithDescriptor(int socket, void* data, size_t size, int* fd);

}  // namespace dicom_codec::protocol
