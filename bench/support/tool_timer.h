#pragma once
// Times a reference command-line tool (gdcmscanner, gdcmconv, …) as a whole process:
// fork/exec, wait, wall clock (or peak memory); output goes to /dev/null unless a file is
// given.
#include <cstdint>
#include <string>
#include <vector>

namespace varnholt {

/// Runs the command once and returns its exit status (−1 when it could not start or
/// was killed). Its output goes to `output` (a tool may skip work when that is
/// /dev/null: GNU grep then stops at the first match).
int runTool(const std::vector<std::string>& command, const std::string& output = "/dev/null");

/// Runs the command once and returns the peak resident memory of its largest process in
/// bytes (what the kernel reports to wait4). Throws std::runtime_error when it fails.
int64_t toolPeakResidentBytes(const std::vector<std::string>& command);

/// Runs the command once and returns its wall time in seconds. Throws
/// std::runtime_error when it fails.
double toolSeconds(const std::vector<std::string>& command);

/// Runs the command `repetitions` times and returns the median wall time in seconds.
/// Throws std::runtime_error when a run fails.
double medianToolSeconds(const std::vector<std::string>& command, int repetitions);

/// The extra wall time of `command` over `baseline`: both are run `repetitions` times,
/// alternately, and the median of the paired differences is returned, so that a slow
/// drift of the machine's load affects both alike. Throws like medianToolSeconds.
double medianExtraToolSeconds(const std::vector<std::string>& baseline, const std::vector<std::string>& command,
                              int repetitions);

/// The median of a list of values (the mean of the middle two for an even count).
double median(std::vector<double> values);

}  // namespace varnholt
