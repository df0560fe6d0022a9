// The program's start against a bare Qt 6 main window (bench/bare_main_window.cpp), whole
// process against whole process, in interleaved pairs whose order alternates, so that a
// drift of the machine's load touches both:
// - start-up: from the process's start to its first top-level window mapped;
// - resident memory at rest: the program's resident size once that window is up and the
//   size holds still, against a budget of 60 MB (the bare window's is printed beside it).
// Both start in one private home folder, as a user's later starts do: one start of each
// first fills the caches kept there (fonts, GStreamer's registry, the browser engine's).
// Needs a display without a window manager: bench/run starts it under
// tests/ui/run_on_xvfb.sh when there is no display.
//
// Usage: startup_bench [PROGRAM]   PROGRAM: another build of the program to start instead
// of the one beside this benchmark (an earlier one, to compare).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/window_start.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 7;
constexpr double kStartGoal = 1.3;
constexpr double kRestingBudgetMB = 60;

double megabytes(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

std::string machineLoad() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

/// A home folder of the run's own for both programs, with the folders of the XDG
/// conventions inside.
void useHome(const fs::path& home) {
    const fs::path runtime = home / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // As scripts/run does: the browser engine's sandbox cannot start as root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

struct Contender {
    std::string name;
    std::vector<std::string> command;
    std::string log;
};

WindowStart timed(WindowStarts& starts, const Contender& contender) {
    try {
        return starts.time(contender.command, contender.log);
    } catch (const std::exception&) {
        std::ifstream in(contender.log);
        fmt::print(stderr, "{}'s output:\n{}\n", contender.name,
                   std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        throw;
    }
}

}  // namespace

int main(int argc, char** argv) try {
    const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path program = argc > 1 ? fs::absolute(argv[1]) : programs / "varnholt";
    ScratchFolder scratch;
    useHome(scratch.path() / "home");
    const Contender ours{"varnholt", {program.string()}, (scratch.path() / "varnholt.log").string()};
    const Contender bare{"bare_main_window", {(programs / "bare_main_window").string()},
                         (scratch.path() / "bare_main_window.log").string()};

    WindowStarts starts;
    fmt::print("load before: {}\n", machineLoad());
    timed(starts, ours);
    timed(starts, bare);

    BenchResult start{"start-up to window mapped", "bare Qt 6 QMainWindow", {}, kStartGoal};
    BenchResult memory{"resident memory at rest", fmt::format("{:.0f} MB", kRestingBudgetMB), {}, 1.0};
    for (int pair = 0; pair < kPairs; ++pair) {
        WindowStart mine, theirs;
        if (pair % 2 == 0) {
            mine = timed(starts, ours);
            theirs = timed(starts, bare);
        } else {
            theirs = timed(starts, bare);
            mine = timed(starts, ours);
        }
        start.ratios.push_back(mine.mappedSeconds / theirs.mappedSeconds);
        memory.ratios.push_back(megabytes(mine.restingBytes) / kRestingBudgetMB);
        fmt::print(
            "pair {}: mapped {:.1f} ms against {:.1f} ms; at rest {:.1f} MB{} (its helper processes {:.1f} MB) "
            "against {:.1f} MB{}\n",
            pair + 1, mine.mappedSeconds * 1e3, theirs.mappedSeconds * 1e3, megabytes(mine.restingBytes),
            mine.settled ? "" : " (still changing)", megabytes(mine.helperBytes), megabytes(theirs.restingBytes),
            theirs.settled ? "" : " (still changing)");
        std::fflush(stdout);
    }
    fmt::print("load after: {}\n", machineLoad());
    printResult(start);
    printResult(memory);
    return 0;
} catch (const std::exception& failure) {
    fmt::print(stderr, "startup_bench: {}\n", failure.what());
    return 1;
}
