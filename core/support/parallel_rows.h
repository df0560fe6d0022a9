#pragma once
// Runs a function for every row 0 … rows − 1 on a few threads. Each row is written by
// exactly one call, so the output is the same as the serial loop's. A stop request is
// checked before every row; the call then throws Cancelled after all threads finish.
// The threads are started on first use and kept until the process exits.
#include <functional>
#include <stop_token>

namespace varnholt {

void parallelRows(int rows, std::stop_token stop, const std::function<void(int row)>& body);

}  // namespace varnholt
