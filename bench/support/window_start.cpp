/*
 * Starts a program, measures the time until the X server reports its window, then samples its
 * memory until that holds still and ends it. One X connection listens to the root window for all
 * starts; a window is matched to the program by the process ID it carries as a property. The steps
 * share the duty of reaping the child: whichever waitpid collects it first, the others must not
 * signal that ID again, since the system may have given it to another process.
 */
#include "support/window_start.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "support/process_memory.h"
#include "support/tool_timer.h"


namespace varnholt {

using Clock = std::chrono::steady_clock;

/// The display's reports of top-level windows being mapped.
class MapReports {
public:
    // A null display name makes xcb use $DISPLAY. xcb_connect returns a connection object even on
    // failure, and it has to be released here because the destructor does not run after a throwing
    // constructor.
    MapReports() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            throw std::runtime_error("no display to start windows on ($DISPLAY)");
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Selected on the root window, this mask reports the mapping of its direct children, the
        // top-level windows. Windows nested deeper are not reported.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        // Waiting for this reply also sends the event selection above, which would otherwise stay
        // in xcb's output buffer. The length leaves out the terminating zero, as atom names are
        // counted.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) pidAtom_ = atom->atom;
        std::free(atom);
    }
    ~MapReports() { xcb_disconnect(connection_); }
    MapReports(const MapReports&) = delete;
    MapReports& operator=(const MapReports&) = delete;

    /// Waits until a top-level window of `process` is mapped and returns when its report
    /// arrived; nothing when `process` ended first (then `ended` is set, and the process
    /// waited for) or `deadline` passed.
    std::optional<Clock::time_point> awaitWindowOf(pid_t process, Clock::time_point deadline, bool& ended) {
        pollfd display{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (Clock::now() < deadline) {
            // The queue is drained before each poll, because xcb may already have read events off
            // the socket while waiting for a property reply, and poll would not wake for those.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Taken before ownerOf(), whose round trip to the server would otherwise count as
                // start-up time.
                const Clock::time_point arrived = Clock::now();
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
                // The top bit only marks events sent by another client, so it is masked off before
                // comparing.
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                // Windows that bypass the window manager, such as menus and tooltips, do not
                // count, nor do windows of other processes, including children of the started one.
                if (!map->override_redirect && ownerOf(map->window) == process) return arrived;
            }
            if (xcb_connection_has_error(connection_)) throw std::runtime_error("the display went away");
            if (waitpid(process, nullptr, WNOHANG) == process) {
                ended = true;
                return std::nullopt;
            }
            // Sleeps until the display has something to read, but at most 20 ms, so that the end
            // of the process and the deadline are noticed on a silent display too.
            poll(&display, 1, 20);
        }
        return std::nullopt;
    }

    /// Drops the reports of earlier starts.
    void discardPending() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

private:
    pid_t ownerOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t owner = -1;
        // The property is one 32-bit number. When it is missing or the window is already gone, the
        // owner stays -1, which matches no started process.
        if (reply && xcb_get_property_value_length(reply) == 4)
            owner = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return owner;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

namespace {

constexpr std::chrono::seconds kWindowLimit{60};
constexpr std::chrono::milliseconds kSampleInterval{250};
constexpr std::chrono::seconds kLeastRest{2};
constexpr std::chrono::seconds kRestLimit{15};
constexpr size_t kSettledSamples = 8;  // 2 s of samples
constexpr int64_t kSettledSpan = 512 * 1024;
constexpr std::chrono::seconds kStopLimit{10};

pid_t startProcess(const std::vector<std::string>& command, const std::string& log) {
    int error = 0;
    // Standard output and errors both go to the log, appended, so the output of earlier starts is
    // kept.
    const pid_t pid = startTool(command, ToolOutput{.path = log, .append = true, .errorsToo = true}, &error);
    if (pid < 0) throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(error));
    return pid;
}

/// Ends `process` as closing the terminal would, and for good when it does not go.
void stopProcess(pid_t process) {
    kill(process, SIGTERM);
    const Clock::time_point deadline = Clock::now() + kStopLimit;
    while (Clock::now() < deadline) {
        const pid_t ended = waitpid(process, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for, so there is nothing to kill
        // either.
        if (ended == process || (ended < 0 && errno == ECHILD)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(process, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait may block; it is repeated only when a
    // signal interrupts it.
    while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int64_t helpersResident(pid_t process) {
    int64_t bytes = 0;
    for (pid_t child : childProcessesOf(process)) bytes += residentBytes(child);
    return bytes;
}

/// Samples the resident size until it holds still, after kLeastRest at least.
void awaitRest(pid_t process, WindowStart& start) {
    // Counts from the start of this wait, just after the map report was read, not from the start
    // of the program.
    const Clock::time_point mapped = Clock::now();
    std::deque<int64_t> samples;
    while (Clock::now() - mapped < kRestLimit) {
        std::this_thread::sleep_for(kSampleInterval);
        // A program that goes while it should rest has no resident size to report.
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process)
            throw std::runtime_error("the program ended after its window was mapped (" +
                                     (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                          : "status " + std::to_string(WEXITSTATUS(status))) +
                                     ")");
        samples.push_back(residentBytes(process));
        if (samples.size() > kSettledSamples) samples.pop_front();
        // Stored on every pass, so that the last sample remains as the result when the limit is
        // reached with settled still false.
        start.restingBytes = samples.back();
        if (Clock::now() - mapped < kLeastRest || samples.size() < kSettledSamples) continue;
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        // Compares the extremes of the last eight samples, not neighbours, so that slow steady
        // growth does not pass for rest. Samples between 100.0 and 100.4 MiB differ by about 410
        // KiB and settle; a spread of 0.6 MiB goes on sampling.
        if (*high - *low < kSettledSpan) {
            start.settled = true;
            break;
        }
    }
    start.helperBytes = helpersResident(process);
}

}  // namespace

WindowStarts::WindowStarts() : reports_(std::make_unique<MapReports>()) {}

// Defined here, where MapReports is complete, because unique_ptr needs the full type to delete it.
WindowStarts::~WindowStarts() = default;

WindowStart WindowStarts::time(const std::vector<std::string>& command, const std::string& log) {
    MapReports& reports = *reports_;
    // Old reports must go before the new process starts; dropping them later could lose the report
    // of its own window.
    reports.discardPending();
    const Clock::time_point begun = Clock::now();
    const pid_t process = startProcess(command, log);
    bool ended = false;
    const std::optional<Clock::time_point> mapped = reports.awaitWindowOf(process, begun + kWindowLimit, ended);
    if (!mapped) {
        // When the process ended by itself, awaitWindowOf() has already reaped it, and its ID must
        // not be signalled.
        if (!ended) stopProcess(process);
        throw std::runtime_error(command.front() +
                                 (ended ? " ended before its window was mapped" : " mapped no window within 60 s") +
                                 " (its output: " + log + ")");
    }
    WindowStart start;
    start.mappedSeconds = std::chrono::duration<double>(*mapped - begun).count();
    awaitRest(process, start);
    stopProcess(process);
    return start;
}

}  // namespace varnholt
