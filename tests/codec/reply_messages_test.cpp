// A reply says how its samples are encoded; a reply naming an encoding there is none of
// is a broken peer, like any other malformed reply.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "socket_pair.h"

namespace varnholt {

namespace {

using dicom_codec::SampleEncoding;
using dicom_codec::protocol::Reply;
using dicom_codec::protocol::UniqueFd;

// Each case sends one reply through a new socket pair and compares what receiveReply returns with
// the table, so a refused reply cannot disturb the next case.
TEST(ReplyMessages, SampleEncodingTravelsAndUnknownOnesAreRefused) {
    const struct {
        uint32_t encoding;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        SocketPair ends = socketPair();
        // The reply carries a real descriptor; 64 bytes leave room for 16 samples of up to four
        // bytes each.
        UniqueFd samples(memfd_create("test-samples", MFD_CLOEXEC));
        ASSERT_EQ(ftruncate(samples.get(), 64), 0);
        Reply sent;
        sent.success = true;
        sent.text = "{}";
        sent.sampleCount = 16;
        sent.samplesFd = samples.get();
        // The cast lets 3 and 0xFFFFFFFF through as encodings. sendReply has to succeed for them
        // too, so the refusal is shown to come from the receiving side.
        sent.encoding = static_cast<SampleEncoding>(c.encoding);
        ASSERT_TRUE(dicom_codec::protocol::sendReply(ends.sender.get(), sent));
        Reply received;
        ASSERT_EQ(dicom_codec::protocol::receiveReply(ends.receiver.get(), received), c.accepted);
        // Owns the descriptor from here on, so it is closed on either path below.
        UniqueFd receivedFd(received.samplesFd);
        if (!c.accepted) {
            // A refused reply must hand over no descriptor, or a caller that drops the reply would
            // leak it.
            EXPECT_FALSE(receivedFd.valid());
            continue;
        }
        EXPECT_EQ(static_cast<uint32_t>(received.encoding), c.encoding);
        EXPECT_EQ(received.sampleCount, 16u);
        EXPECT_TRUE(receivedFd.valid());
    }
}

}  // namespace

}  // namespace varnholt
