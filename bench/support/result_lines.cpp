#include "support/result_lines.h"

#include <algorithm>

#include <fmt/core.h>

#include "support/reference_tools.h"
#include "support/tool_timer.h"

namespace varnholt {

void printResult(const BenchResult& result) {
    if (result.ratios.empty()) {
        fmt::print("RESULT\t{}\t{}\t-\t-\t-\t-\t-\n", result.path, result.reference);
        return;
    }
    const double middle = median(result.ratios);
    const auto [low, high] = std::minmax_element(result.ratios.begin(), result.ratios.end());
    const std::string goal = result.goal > 0 ? fmt::format("{:.2f}", result.goal) : "-";
    const char* met = result.goal > 0 ? (middle <= result.goal ? "yes" : "no") : "-";
    fmt::print("RESULT\t{}\t{}\t{:.3f}\t{:.3f}\t{:.3f}\t{}\t{}\n", result.path, result.reference, middle, *low, *high,
               goal, met);
    std::fflush(stdout);
}

void printComparisonResults() {
    for (const Comparison& c : recordedComparisons()) {
        BenchResult result{c.label, c.tool, {}, c.goal};
        if (c.toolSeconds > 0) result.ratios.push_back(c.oursSeconds / c.toolSeconds);
        printResult(result);
    }
}

}  // namespace varnholt
