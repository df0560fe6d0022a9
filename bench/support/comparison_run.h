#pragma once

namespace varnholt {

// The end of every comparison benchmark's main(): run what was registered, then print
// the summary of the comparisons.

/// Runs the registered benchmarks, shuts Google Benchmark down and prints one summary
/// line per recorded comparison (printComparisons).
void runBenchmarksAndPrintComparisons();

}  // namespace varnholt
