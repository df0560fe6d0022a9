/*
 * Runs the registered benchmarks first, since their runs record the comparisons printed last.
 */
#include "support/comparison_run.h"

#include <benchmark/benchmark.h>

#include "support/reference_tools.h"

namespace varnholt {

void runBenchmarksAndPrintComparisons() {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparisons();
}

}  // namespace varnholt
