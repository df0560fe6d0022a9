// A receiver that finds nothing keeps asking for a short while before it sleeps in poll
// (longer, or sleeps at once, when told to): bytes that come while it asks, after it has gone to
// sleep, or in pieces on both sides of that moment all arrive whole; a peer that closes or
// a deadline that passes still ends the wait with false, and the deadline is kept. Both
// ways of waiting alike.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "protocol/socket_io.h"
#include "protocol/unique_fd.h"
#include "socket_pair.h"

namespace varnholt {

namespace {

using namespace std::chrono_literals;
using dicom_codec::protocol::Waiting;

constexpr Waiting kWaitings[] = {Waiting::askingFirst, Waiting::askingLonger, Waiting::asleep};

const char* nameOf(Waiting waiting) {
    switch (waiting) {
        case Waiting::askingFirst:
            return "asking first";
        case Waiting::askingLonger:
            return "asking longer first";
        case Waiting::asleep:
            return "asleep at once";
    }
    return "";
}

void sendBytes(int socket, const char* bytes, size_t size) {
    const iovec part{const_cast<char*>(bytes), size};
    ASSERT_TRUE(dicom_codec::protocol::sendAll(socket, std::span<const iovec>(&part, 1)));
}

}  // namespace

TEST(SocketWaits, BytesArriveWholeWhenTheyComeWhileAskingOrAfterSleeping) {
    struct Case {
        const char* name;
        std::chrono::microseconds firstDelay;   // before the first half is sent
        std::chrono::microseconds secondDelay;  // between the halves
    };
    const Case cases[] = {
        {"at once", 0us, 0us},
        {"while asking", 10us, 0us},
        {"while asking longer", 150us, 0us},
        {"after sleeping", 20ms, 0us},
        {"half while asking, half after sleeping", 0us, 20ms},
        {"both halves after sleeping", 5ms, 5ms},
    };
    const std::array<char, 8> message{'h', 'e', 'a', 'd', 'e', 'r', '!', '\n'};
    for (const Waiting waiting : kWaitings)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(waiting));
            SocketPair ends = socketPair();
            std::thread peer([&] {
                std::this_thread::sleep_for(c.firstDelay);
                sendBytes(ends.sender.get(), message.data(), 4);
                std::this_thread::sleep_for(c.secondDelay);
                sendBytes(ends.sender.get(), message.data() + 4, 4);
            });
            std::array<char, 8> received{};
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            EXPECT_TRUE(dicom_codec::protocol::receiveAll(ends.receiver.get(), received.data(), received.size(),
                                                          deadline, waiting));
            peer.join();
            EXPECT_EQ(received, message);
        }
}

TEST(SocketWaits, ClosedPeerAndPassedDeadlineEndTheWait) {
    for (const Waiting waiting : kWaitings) {
        SCOPED_TRACE(nameOf(waiting));
        {
            SCOPED_TRACE("the peer sends half and closes");
            SocketPair ends = socketPair();
            sendBytes(ends.sender.get(), "half", 4);
            std::thread closer([&] {
                std::this_thread::sleep_for(5ms);
                ends.sender.reset();
            });
            std::array<char, 8> received{};
            EXPECT_FALSE(dicom_codec::protocol::receiveAll(ends.receiver.get(), received.data(), received.size(),
                                                           dicom_codec::protocol::kNoDeadline, waiting));
            closer.join();
        }
        for (const auto allowed : {0ms, 1ms, 30ms}) {
            SCOPED_TRACE(allowed.count());
            SocketPair ends = socketPair();
            std::array<char, 8> received{};
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(dicom_codec::protocol::receiveAll(ends.receiver.get(), received.data(), received.size(),
                                                           start + allowed, waiting));
            const auto waited = std::chrono::steady_clock::now() - start;
            EXPECT_GE(waited, allowed);
            EXPECT_LT(waited, allowed + 5s) << "the wait outlived its deadline";
        }
    }
}

}  // namespace varnholt
