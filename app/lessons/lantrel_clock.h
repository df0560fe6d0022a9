#pragma once
// The clock a web lesson module's short windows are measured on: the user's click that
// may open a file dialog, the captured mask address. steady_clock unless a test sets one.
#include <chrono>
#include <functional>

namespace varnholt {

using LantrelClock = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace varnholt
