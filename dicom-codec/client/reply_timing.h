#pragma once
// When a worker's next decoded samples are due. A caller asleep until the reply comes is
// woken after it has come, 40–100 µs later on a virtual machine and longer under load, on
// every decode. Decodes of one series take about as long as each other, so instead the
// caller sleeps until shortly before the reply is due, as the last decode took, and asks
// for it from then on (protocol/socket_io.h, Waiting::askingLonger). A reply that comes
// sooner ends the sleep as it would have; one that comes later is slept for after the
// asking, as before.
#include <chrono>
#include <optional>

#include "protocol/socket_io.h"

namespace dicom_codec::client {

class ReplyTiming {
public:
    /// How long before the reply is due the caller wakes: more than a wake-up takes.
    static constexpr auto kWakeAhead = std::chrono::microseconds(400);

    /// Sleeps until socket is readable, or until kWakeAhead before the reply to a request
    /// sent at `sent` is due, or the deadline; returns how to wait for the rest: asking
    /// longer when a time was known, as usual otherwise.
    protocol::Waiting sleepUntilNearlyDue(int socket, std::chrono::steady_clock::time_point sent,
                                          protocol::Deadline deadline) const;
    /// The last decode's reply came `took` after its request was sent.
    void note(std::chrono::steady_clock::duration took) { last_ = took; }
    /// Nothing is known (a new worker).
    void forget() { last_.reset(); }

private:
    std::optional<std::chrono::steady_clock::duration> last_;
};

}  // namespace dicom_codec::client
