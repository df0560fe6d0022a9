#pragma once
// A token that stops when the application's event loop ends, so that background work still
// waiting for the network gives up instead of holding the exit up to its time limit.
#include <stop_token>

namespace varnholt::platform {

/// Needs the application object; a token that never stops without one.
std::stop_token applicationEnd();

}  // namespace varnholt::platform
