/*
 * Sleeps in ppoll until shortly before the reply is due, going by the last noted decode time, and
 * tells the caller how to wait from there.
 */
#include "client/reply_timing.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <time.h>

namespace dicom_codec::client {

protocol::Waiting ReplyTiming::sleepUntilNearlyDue(int socket, std::chrono::steady_clock::time_point sent,
                                                   protocol::Deadline deadline) const {
    if (!last_) return protocol::Waiting::askingFirst;
    // With a last decode of 5 ms the sleep ends 4.6 ms after sending. One shorter than kWakeAhead
    // puts wake before sent, so the loop is skipped.
    const auto wake = std::min(sent + *last_ - kWakeAhead, deadline);
    pollfd entry{socket, POLLIN, 0};
    for (auto now = std::chrono::steady_clock::now(); now < wake; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count();
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready != 0 && !(ready < 0 && errno == EINTR)) break;  // readable, closed or failed: the receive tells
    }
    return protocol::Waiting::askingLonger;
}

}  // namespace dicom_codec::client
