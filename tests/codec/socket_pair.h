#pragma once
// Both ends of an AF_UNIX stream socket, as the codec client and its worker hold them.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include "protocol/unique_fd.h"

namespace varnholt {

struct SocketPair {
    dicom_codec::protocol::UniqueFd sender, receiver;
};

inline SocketPair socketPair() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    return {dicom_codec::protocol::UniqueFd(ends[0]), dicom_codec::protocol::UniqueFd(ends[1])};
}

}  // namespace varnholt
