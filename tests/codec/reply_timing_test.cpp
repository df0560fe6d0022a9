// A caller that sleeps until shortly before a decode's reply is due never sleeps past the
// reply, nor past its deadline, nor while nothing is known of the worker's decodes; the
// reply then arrives whole, as with the usual wait.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "client/reply_timing.h"
#include "protocol/socket_io.h"
#include "socket_pair.h"

namespace varnholt {

namespace {

using namespace std::chrono_literals;
using dicom_codec::client::ReplyTiming;
using dicom_codec::protocol::Waiting;
using Clock = std::chrono::steady_clock;

TEST(ReplyTiming, SleepsNoLongerThanTheReplyOrTheDeadlineAndTheReplyArrivesWhole) {
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> lastDecode;  // nothing: a new worker
        std::chrono::milliseconds replyAfter;                 // when the peer sends
        std::chrono::milliseconds deadline;
        Waiting waiting;  // how the rest is to be waited for
        std::chrono::milliseconds sleptAtMost;  // far below what a wrong sleep would take
    };
    const Case cases[] = {
        {"nothing known: no sleep at all", std::nullopt, 200ms, 60'000ms, Waiting::askingFirst, 150ms},
        {"a reply sooner than due ends the sleep", 60'000ms, 20ms, 120'000ms, Waiting::askingLonger, 30'000ms},
        {"a deadline sooner than due ends the sleep", 60'000ms, 400ms, 30ms, Waiting::askingLonger, 300ms},
        {"a reply already there", 60'000ms, 0ms, 120'000ms, Waiting::askingLonger, 30'000ms},
        {"due soon: woken before the reply", 40ms, 400ms, 120'000ms, Waiting::askingLonger, 300ms},
        {"due already", 1ms, 200ms, 120'000ms, Waiting::askingLonger, 150ms},
    };
    const std::array<char, 6> message{'r', 'e', 'p', 'l', 'y', '!'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyTiming timing;
        if (c.lastDecode) timing.note(*c.lastDecode);
        SocketPair ends = socketPair();
        const auto sent = Clock::now();
        std::thread peer([&] {
            std::this_thread::sleep_for(c.replyAfter);
            const iovec part{const_cast<char*>(message.data()), message.size()};
            EXPECT_TRUE(dicom_codec::protocol::sendAll(ends.sender.get(), std::span<const iovec>(&part, 1)));
        });
        if (c.replyAfter == 0ms) peer.join();
        const auto deadline = sent + c.deadline;
        const Waiting waiting = timing.sleepUntilNearlyDue(ends.receiver.get(), sent, deadline);
        EXPECT_LT(Clock::now() - sent, c.sleptAtMost);
        EXPECT_EQ(waiting, c.waiting);
        std::array<char, 6> received{};
        const bool arrived = dicom_codec::protocol::receiveAll(ends.receiver.get(), received.data(), received.size(),
                                                               deadline, waiting);
        if (peer.joinable()) peer.join();
        if (c.deadline < c.replyAfter) {
            EXPECT_FALSE(arrived);
            continue;
        }
        EXPECT_TRUE(arrived);
        EXPECT_EQ(received, message);
    }
}

TEST(ReplyTiming, ANewWorkerIsTimedAfresh) {
    ReplyTiming timing;
    timing.note(60'000ms);
    timing.forget();
    SocketPair ends = socketPair();
    const auto sent = Clock::now();
    EXPECT_EQ(timing.sleepUntilNearlyDue(ends.receiver.get(), sent, sent + 120'000ms), Waiting::askingFirst);
    EXPECT_LT(Clock::now() - sent, 15'000ms);
}

}  // namespace

}  // namespace varnholt
