#pragma once
// Runs a function for every row 0 … rows − 1 on a few threads. Each row is written by
// exactly one call, so the output is the same as the serial loop's. A stop request is
// checked before every row; the call then throws Cancelled after all threads finish.
// The threads are started on first use and kept until the process exits.
#include <functional>
#include <stop_token>

namespace varnholt {

void parallelRows(int rows, std::stop_token stop, const std::function<void(int row)>& body);

/// While one is held, the pool's threads watch for the next call instead of sleeping once
/// their short watch after a call is over, so that a run of calls with serial stretches
/// between them (the steps of one surface build) pays the threads' wake-up only once; the
/// threads asleep when it is made are woken at once, so that the first call finds them
/// awake as well. Any number may be held at a time, from any threads, nested or not; calls
/// run exactly as without one. Once the last is gone the threads sleep again after their
/// usual watch, so hold one only for as long as such a run of calls lasts.
class RowPoolAwake {
public:
    RowPoolAwake();
    ~RowPoolAwake();
    RowPoolAwake(const RowPoolAwake&) = delete;
    RowPoolAwake& operator=(const RowPoolAwake&) = delete;
};

}  // namespace varnholt
