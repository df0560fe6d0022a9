#pragma once
// A program started as a user starts it and timed to its first window: from before its
// process is made to the X server's report that the process's first top-level window is
// mapped, then its resident memory once it has come to rest. Reads the reports of the
// display in $DISPLAY, which must have no window manager (a window manager maps a frame
// instead): bench/run gives the benchmark a display of its own with tests/ui/run_on_xvfb.sh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varnholt {

struct WindowStart {
    double mappedSeconds = 0;  ///< process start to its first top-level window mapped
    int64_t restingBytes = 0;  ///< VmRSS of the process at rest
    int64_t helperBytes = 0;   ///< VmRSS of its child processes at the same moment, summed
    bool settled = false;      ///< false: still changing when the time to settle ran out
};

class MapReports;

/// The display's reports, read over one connection kept for all starts (Xvfb resets
/// itself, and refuses clients meanwhile, whenever its last client goes).
class WindowStarts {
public:
    /// Throws std::runtime_error when there is no display.
    WindowStarts();
    ~WindowStarts();
    WindowStarts(const WindowStarts&) = delete;
    WindowStarts& operator=(const WindowStarts&) = delete;

    /// Starts `command` with its output appended to `log`, waits for its window and for
    /// its memory to settle (2 s after the window at least; unchanged by 512 KiB over
    /// 2 s), then ends it with SIGTERM (SIGKILL after 10 s) and waits for it. Throws
    /// std::runtime_error when the program ends or shows no window within 60 s.
    WindowStart time(const std::vector<std::string>& command, const std::string& log);

private:
    std::unique_ptr<MapReports> reports_;
};

}  // namespace varnholt
