#pragma once
// Tells the application when the system runs short of memory, through the kernel's
// pressure stall information (PSI): a trigger written to /proc/pressure/memory makes the
// kernel wake a poll with POLLPRI whenever tasks stalled on memory for longer than the
// threshold within one window. Where the kernel has no PSI or refuses the trigger (older
// kernels allow triggers to privileged processes only), the monitor stays silent.
#include <QObject>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace varnholt::platform {

/// The kernel's memory pressure file.
inline constexpr char kMemoryPressureFile[] = "/proc/pressure/memory";
/// Some task stalled on memory for 300 ms within 2 s. Unprivileged processes may only use
/// windows that are whole multiples of 2 s.
inline constexpr char kMemoryPressureTrigger[] = "some 300000 2000000";

class MemoryPressureMonitor final {
public:
    /// Starts watching; `onPressure` runs on the thread that constructs the monitor (its
    /// event loop), once per wake-up of the kernel, and never after the monitor is gone.
    explicit MemoryPressureMonitor(std::function<void()> onPressure,
                                   std::filesystem::path pressureFile = kMemoryPressureFile,
                                   std::string trigger = kMemoryPressureTrigger);
    /// Stops the watching thread and waits for it.
    ~MemoryPressureMonitor();
    MemoryPressureMonitor(const MemoryPressureMonitor&) = delete;
    MemoryPressureMonitor& operator=(const MemoryPressureMonitor&) = delete;

    /// Whether the kernel accepted the trigger and the monitor is watching.
    bool active() const { return watcher_.joinable(); }

private:
    void watch();

    std::function<void()> onPressure_;
    QObject receiver_;  // lives on the constructing thread; the wake-ups are queued to it
    int pressureFD_ = -1;
    int stopFD_ = -1;  // an eventfd that ends the watching thread
    std::thread watcher_;
};

}  // namespace varnholt::platform
