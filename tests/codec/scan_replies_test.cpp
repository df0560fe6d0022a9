// A header scan's replies, received in large pieces, come out as receiveReply gives them one
// by one: whole and in order however the bytes are cut into sends, with texts longer than
// one receive takes; a reply with samples or a descriptor, a cut stream and a passed
// deadline all end the scan's reading with false.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "socket_pair.h"

namespace varnholt {

namespace {

using namespace std::chrono_literals;
using dicom_codec::protocol::Reply;
using dicom_codec::protocol::ScanReplies;
using dicom_codec::protocol::UniqueFd;

Reply textReply(bool success, std::string text) {
    Reply reply;
    reply.success = success;
    reply.text = std::move(text);
    return reply;
}

// The bytes sendReply puts on the socket for each reply, one after the other.
std::string wireBytes(const std::vector<Reply>& replies) {
    SocketPair ends = socketPair();
    std::thread reader;
    std::string bytes;
    reader = std::thread([&] {
        char piece[4096];
        for (ssize_t got; (got = read(ends.receiver.get(), piece, sizeof piece)) > 0;) bytes.append(piece, got);
    });
    for (const Reply& reply : replies) EXPECT_TRUE(dicom_codec::protocol::sendReply(ends.sender.get(), reply));
    ends.sender.reset();
    reader.join();
    return bytes;
}

void sendRaw(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ASSERT_GT(sent, 0);
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

TEST(ScanReplies, GiveEveryReplyWholeAndInOrderHoweverTheBytesArrive) {
    const std::vector<Reply> replies = {textReply(true, R"({"tags":{}})"), textReply(false, "Not a readable DICOM file"),
                                        textReply(true, ""), textReply(true, std::string(200'000, 'x')),
                                        textReply(true, std::string(70'000, 'y')), textReply(true, "{}")};
    const std::string bytes = wireBytes(replies);
    const struct {
        const char* what;
        size_t piece;  // bytes per send; 0: all at once
        std::chrono::microseconds pause;
    } cases[] = {{"all at once", 0, 0us}, {"one byte at a time", 1, 0us}, {"odd pieces", 37, 0us},
                 {"pieces of a header and a half", 60, 0us}, {"large pieces, waited for", 65'537, 2ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocketPair ends = socketPair();
        std::thread worker([&] {
            const size_t piece = c.piece == 0 ? bytes.size() : c.piece;
            for (size_t at = 0; at < bytes.size(); at += piece) {
                sendRaw(ends.sender.get(), std::string_view(bytes).substr(at, piece));
                if (c.pause > 0us) std::this_thread::sleep_for(c.pause);
            }
        });
        ScanReplies received(ends.receiver.get());
        for (size_t i = 0; i < replies.size(); ++i) {
            Reply reply;
            reply.samplesFd = 7;  // whatever it held before
            ASSERT_TRUE(received.receive(reply, std::chrono::steady_clock::now() + 10s)) << i;
            EXPECT_EQ(reply.success, replies[i].success) << i;
            EXPECT_EQ(reply.text, replies[i].text) << i;
            EXPECT_EQ(reply.samplesFd, -1) << i;
        }
        worker.join();
        ends.sender.reset();
        Reply after;
        EXPECT_FALSE(received.receive(after, std::chrono::steady_clock::now() + 10s));
    }
}

TEST(ScanReplies, ABrokenStreamEndsTheReading) {
    const std::string good = wireBytes({textReply(true, "first")});
    Reply withSamples = textReply(true, "{}");
    withSamples.sampleCount = 4;
    const std::string samplesWithoutDescriptor = wireBytes({withSamples});
    std::string badMagic = good;
    badMagic[0] ^= 0x01;
    const struct {
        const char* what;
        std::string after;  // the bytes after one good reply
        bool descriptor;    // a descriptor travels with them
    } cases[] = {
        {"a cut header", good.substr(0, 20), false},
        {"a cut text", good.substr(0, good.size() - 2), false},
        {"a wrong magic", badMagic, false},
        {"a sample count", samplesWithoutDescriptor, false},
        {"a descriptor with a reply", good, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocketPair ends = socketPair();
        sendRaw(ends.sender.get(), good);
        if (c.descriptor) {
            UniqueFd samples(memfd_create("scan-replies", MFD_CLOEXEC));
            Reply sent = textReply(true, "first");
            sent.sampleCount = 1;
            sent.samplesFd = samples.get();
            ASSERT_TRUE(dicom_codec::protocol::sendReply(ends.sender.get(), sent));
        } else {
            sendRaw(ends.sender.get(), c.after);
        }
        ends.sender.reset();
        ScanReplies received(ends.receiver.get());
        Reply reply;
        // The descriptor may come with the first reply's bytes in one receive: then that one
        // fails too.
        const bool first = received.receive(reply, std::chrono::steady_clock::now() + 10s);
        if (!c.descriptor) {
            ASSERT_TRUE(first);
            EXPECT_EQ(reply.text, "first");
        }
        if (first) {
            EXPECT_FALSE(received.receive(reply, std::chrono::steady_clock::now() + 10s));
        }
    }
}

TEST(ScanReplies, AReplyThatDoesNotComeByTheDeadlineFails) {
    SocketPair ends = socketPair();
    ScanReplies received(ends.receiver.get());
    Reply reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(received.receive(reply, start + 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

}  // namespace

}  // namespace varnholt
