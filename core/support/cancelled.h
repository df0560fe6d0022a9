#pragma once
// Cancellation is not a failure: it derives from no error type, so a
// catch (const std::exception&) that shows messages never shows it.
#include <exception>
#include <stop_token>

namespace varnholt {

struct Cancelled {};

inline void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled{};
}

/// True when `error` holds a Cancelled.
inline bool isCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace varnholt
