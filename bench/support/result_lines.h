#pragma once
// The one line per result that bench/run gathers into its table:
// RESULT<TAB>path<TAB>reference<TAB>median<TAB>min<TAB>max<TAB>goal<TAB>met
// where the numbers are ratios ours ÷ reference (lower is better), goal is the largest
// ratio that meets it ("-" when there is none) and met is yes, no or -.
#include <string>
#include <vector>

namespace varnholt {

struct BenchResult {
    std::string path;            // what was measured: "decode 512² jpeg-ls"
    std::string reference;       // what it was measured against: "GDCM in-process"
    std::vector<double> ratios;  // one per repetition
    double goal = 0;             // 0: no goal
};

/// Prints the RESULT line of one result (median, min and max of its ratios).
void printResult(const BenchResult& result);

/// Prints a RESULT line for every comparison recorded (support/reference_tools.h), with
/// its single ratio as median, min and max and its goal, if it has one.
void printComparisonResults();

}  // namespace varnholt
