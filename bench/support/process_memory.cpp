#include "support/process_memory.h"

#include <fstream>
#include <string>

namespace {

/// A "Name:   1234 kB" line of /proc/self/status, in bytes.
int64_t statusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    int64_t kilobytes = 0;
    std::string unit;
    while (status >> key) {
        if (key == name + ":") {
            if (status >> kilobytes >> unit) return kilobytes * 1024;
            return 0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}  // namespace

int64_t residentBytes() { return statusBytes("VmRSS"); }

int64_t peakResidentBytes() { return statusBytes("VmHWM"); }

bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5\n";
    clear.flush();
    return static_cast<bool>(clear);
}
