/*
 * Reads the memory figures, limits and parentage of processes from the text files Linux keeps
 * under /proc. The public functions are thin wrappers around shared helpers, in which an absent
 * process id stands for this process, through /proc/self. A process can exit between being listed
 * and being read, so a process file that cannot be opened gives 0, false, an empty optional or a
 * skipped entry.
 */
#include "process_memory.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
    // Each pass reads the first word of a line and drops the rest, so a name is matched only at
    // the start of a line.
    while (status >> key) {
        if (key == name + ":") {
            // The kernel's kB is 1024 bytes, so "1234 kB" gives 1263616.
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
    // The text sits in the stream's buffer until flushed; without this, a refusal by the kernel
    // would come after the result was taken.
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace

int64_t residentBytes() { return statusBytes(std::nullopt, "VmRSS"); }

int64_t peakResidentBytes() { return statusBytes(std::nullopt, "VmHWM"); }

bool resetPeakResident() { return clearPeak(std::nullopt); }

int64_t residentBytes(pid_t process) { return statusBytes(process, "VmRSS"); }

int64_t peakResidentBytes(pid_t process) { return statusBytes(process, "VmHWM"); }

bool resetPeakResident(pid_t process) { return clearPeak(process); }

namespace {

/// The processes whose parent is `parent`, not exited, and named `name` when one is given.
std::vector<pid_t> childrenOf(pid_t parent, std::optional<std::string_view> name) {
    std::vector<pid_t> children;
    std::error_code error;
    // With an error code passed, a /proc that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename();
        // Only names made of digits are processes, which skips entries such as "self" and lets
        // std::stol below parse the name.
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (name) state ppid …"; the name may hold blanks and parentheses.
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Searching for the last ")" keeps odd names whole: "42 (a) b) S 7" gives the name "a) b",
        // state S and parent 7.
        const size_t open = stat.find('('), close = stat.rfind(')');
        // The stat text is empty when the process has gone since it was listed.
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
        char state = 0;
        int parentID = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parentID) != 2) continue;
        // Z marks a zombie, which has exited but has not been waited for by its parent.
        if (parentID != parent || state == 'Z') continue;
        if (name && stat.compare(open + 1, close - open - 1, *name) != 0) continue;
        children.push_back(static_cast<pid_t>(std::stol(id)));
    }
    return children;
}

}  // namespace

std::vector<pid_t> childProcesses(std::string_view name) { return childrenOf(getpid(), name); }

std::vector<pid_t> childProcessesOf(pid_t parent) { return childrenOf(parent, std::nullopt); }

std::optional<pid_t> childProcess(std::string_view name) {
    const std::vector<pid_t> children = childProcesses(name);
    if (children.empty()) return std::nullopt;
    // With several matches, this is the one the directory listing gave first.
    return children.front();
}

std::optional<AddressSpaceLimits> addressSpaceLimits(pid_t process) {
    // "Max address space   <soft>   <hard>   bytes", each limit a number or "unlimited".
    std::ifstream limits(procFile(process, "limits"));
    const std::string label = "Max address space";
    const auto bytes = [](const std::string& word) -> std::optional<int64_t> {
        if (word == "unlimited") return INT64_MAX;
        int64_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be a number: "12x" is rejected for its tail, and a value above
        // INT64_MAX is rejected as out of range.
        if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
        return value;
    };
    for (std::string line; std::getline(limits, line);) {
        if (line.compare(0, label.size(), label) != 0) continue;
        std::istringstream words(line.substr(label.size()));
        std::string soft, hard;
        words >> soft >> hard;
        const auto softBytes = bytes(soft), hardBytes = bytes(hard);
        // One unreadable limit discards both, so a caller never gets half a pair.
        if (!softBytes || !hardBytes) return std::nullopt;
        return AddressSpaceLimits{*softBytes, *hardBytes};
    }
    return std::nullopt;
}

}  // namespace varnholt
