#include "process_memory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace varnholt {

namespace {

std::string procFile(std::optional<pid_t> process, const char* file) {
    return "/proc/" + (process ? std::to_string(*process) : std::string("self")) + "/" + file;
}

/// A "Name:   1234 kB" line of /proc/<pid>/status, in bytes.
int64_t statusBytes(std::optional<pid_t> process, const std::string& name) {
    std::ifstream status(procFile(process, "status"));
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

bool clearPeak(std::optional<pid_t> process) {
    std::ofstream clear(procFile(process, "clear_refs"));
    clear << "5\n";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace

int64_t residentBytes() { return statusBytes(std::nullopt, "VmRSS"); }

int64_t peakResidentBytes() { return statusBytes(std::nullopt, "VmHWM"); }

bool resetPeakResident() { return clearPeak(std::nullopt); }

int64_t peakResidentBytes(pid_t process) { return statusBytes(process, "VmHWM"); }

bool resetPeakResident(pid_t process) { return clearPeak(process); }

std::optional<pid_t> childProcess(std::string_view name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (name) state ppid …"; the name may hold blanks and parentheses.
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == getpid() && stat.compare(open + 1, close - open - 1, name) == 0)
            return static_cast<pid_t>(std::stol(id));
    }
    return std::nullopt;
}

}  // namespace varnholt
