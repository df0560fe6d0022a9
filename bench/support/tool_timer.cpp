/*
 * Starts command-line tools with posix_spawnp and times them from start to reaping. Everything
 * that waits goes through one helper, which starts the command, collects its status and optionally
 * its resource usage. The timing functions turn a nonzero status into an exception, so a failed
 * run never enters a median. The wall times include process creation, because the clock starts
 * before the spawn.
 */
#include "support/tool_timer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace varnholt {

namespace {

// Runs the command to its end; its exit status (−1 when it could not start or was killed)
// and, when usage is given, what it used (its waited-for descendants included).
int runToolWithUsage(const std::vector<std::string>& command, const std::string& output, rusage* usage) {
    const pid_t pid = startTool(command, ToolOutput{.path = output});
    if (pid < 0) return -1;

    int status = 0;
    rusage ignored{};
    // A signal can interrupt the wait while the child is still running; giving up then would
    // report a failure and leave the child unreaped.
    while (wait4(pid, &status, 0, usage != nullptr ? usage : &ignored) < 0) {
        if (errno != EINTR) return -1;
    }
    // An exit status exists only after a normal exit; death by a signal gives −1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; }

}  // namespace

// The argument pointers refer to the caller's strings, which must stay unchanged until the spawn
// returns; the closing null ends the list.
pid_t startTool(const std::vector<std::string>& command, const ToolOutput& output, int* error) {
    std::vector<char*> argv;
    for (const auto& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.path.c_str(),
                                     O_WRONLY | O_CREAT | (output.append ? O_APPEND : O_TRUNC), 0600);
    // File actions run in the order they were added, so standard output is already the opened file
    // when it is duplicated. Added earlier, the duplicate would lead to the parent's output.
    if (output.errorsToo)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number rather than setting errno, so that result is what the
    // caller gets.
    if (spawned != 0) {
        if (error) *error = spawned;
        return -1;
    }
    return pid;
}

int runTool(const std::vector<std::string>& command, const std::string& output) {
    return runToolWithUsage(command, output, nullptr);
}

ToolRun measuredToolRun(const std::vector<std::string>& command) {
    rusage usage{};
    const auto start = std::chrono::steady_clock::now();
    const int status = runToolWithUsage(command, "/dev/null", &usage);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) throw std::runtime_error(command.front() + " failed with status " + std::to_string(status));
    // Linux gives ru_maxrss in KiB: 204800 becomes 200 MiB.
    return {std::chrono::duration<double>(end - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
            double(usage.ru_maxrss) / 1024};
}

double toolSeconds(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runTool(command);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) throw std::runtime_error(command.front() + " failed with status " + std::to_string(status));
    return std::chrono::duration<double>(end - start).count();
}

double medianToolSeconds(const std::vector<std::string>& command, int repetitions) {
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) seconds.push_back(toolSeconds(command));
    return median(std::move(seconds));
}

// Differences are taken within a pair, before the median. Pairs of 1.0 and 1.2 s, 1.4 and 1.7 s,
// 1.1 and 2.0 s give 0.2, 0.3 and 0.9, so the result is 0.3 s. It can be negative when the command
// is the faster one.
double medianExtraToolSeconds(const std::vector<std::string>& baseline, const std::vector<std::string>& command,
                              int repetitions) {
    std::vector<double> differences;
    for (int i = 0; i < repetitions; ++i) {
        const double base = toolSeconds(baseline);
        differences.push_back(toolSeconds(command) - base);
    }
    return median(std::move(differences));
}

// Sorts its own copy, so the caller's order survives. {4, 1, 3, 2} has middle 2 and gives (2 + 3)
// / 2 = 2.5; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace varnholt
