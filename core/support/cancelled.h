#pragma once
// Cancellation is not a failure: it derives from no error type, so a
// catch (const std::exception&) that shows messages never shows it.
#include <stop_token>

namespace varnholt {

struct Cancelled {};

inline void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled{};
}

}  // namespace varnholt
