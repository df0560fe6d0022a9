#pragma once
// Times a reference command-line tool (gdcmscanner, gdcmconv, …) as a whole process:
// fork/exec, wait, wall clock; output goes to /dev/null unless a file is given.
#include <string>
#include <vector>

#include <sys/types.h>

namespace varnholt {

/// Where a started command's output goes: its standard output into `path` (truncated, or
/// appended to), its errors there too or to /dev/null. Its input is /dev/null.
struct ToolOutput {
    std::string path = "/dev/null";
    bool append = false;
    bool errorsToo = false;
};

/// Starts the command (looked up on PATH unless it names a path) and returns its process
/// id; −1 when it could not start, with the reason in `error` when given.
pid_t startTool(const std::vector<std::string>& command, const ToolOutput& output, int* error = nullptr);

/// Runs the command once and returns its exit status (−1 when it could not start or
/// was killed). Its output goes to `output` (a tool may skip work when that is
/// /dev/null: GNU grep then stops at the first match).
int runTool(const std::vector<std::string>& command, const std::string& output = "/dev/null");

/// Runs the command once and returns its wall time in seconds. Throws
/// std::runtime_error when it fails.
double toolSeconds(const std::vector<std::string>& command);

/// One run of a command as a whole process.
struct ToolRun {
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // user + system time, with that of the processes it waited for
    double peakMB = 0;      // peak resident memory of the largest of those processes, MiB
};

/// Runs the command once and measures it. Throws std::runtime_error when it fails.
ToolRun measuredToolRun(const std::vector<std::string>& command);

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
