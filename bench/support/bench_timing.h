#pragma once
// What every comparison benchmark does after its timed loop: our time per unit of work,
// the reference tool's time for the same unit, both as counters and in the summary.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "support/reference_tools.h"

namespace varnholt {

using BenchClock = std::chrono::steady_clock;

inline double secondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

/// Sets the counters tool_ms, tool_process_ms and ratio, and records the comparison.
inline void reportComparison(benchmark::State& state, const Comparison& comparison) {
    state.counters["tool_ms"] = comparison.toolSeconds * 1e3;
    state.counters["tool_process_ms"] = comparison.toolProcessSeconds * 1e3;
    if (comparison.toolSeconds > 0) state.counters["ratio"] = comparison.oursSeconds / comparison.toolSeconds;
    recordComparison(comparison);
}

}  // namespace varnholt
