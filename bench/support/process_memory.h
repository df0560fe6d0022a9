#pragma once
// The resident memory of this process, or of one of its child processes, as Linux
// reports it in /proc/<pid>/status, for benchmarks that show how much memory a step needs,
// and the address-space limit of a process, from /proc/<pid>/limits.
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace varnholt {

/// VmRSS, the resident size now, in bytes; 0 when unknown.
int64_t residentBytes();
/// VmHWM, the peak resident size since start or the last resetPeakResident(), in bytes;
/// 0 when unknown.
int64_t peakResidentBytes();
/// Starts a new peak at the present resident size (/proc/self/clear_refs); false when
/// the kernel refused, and the peak then still counts from the start of the process.
bool resetPeakResident();

/// The same for another process of ours (a child, such as the codec worker).
int64_t residentBytes(pid_t process);
int64_t peakResidentBytes(pid_t process);
bool resetPeakResident(pid_t process);

/// The child process of this one whose name (as the kernel keeps it, at most 15
/// characters) is name; nothing when there is none.
std::optional<pid_t> childProcess(std::string_view name);
/// Every such child process that has not exited.
std::vector<pid_t> childProcesses(std::string_view name);
/// Every child process of `parent` that has not exited, whatever its name.
std::vector<pid_t> childProcessesOf(pid_t parent);

/// The soft and hard limits of a process's address space in bytes (INT64_MAX for
/// unlimited); nothing when unknown.
struct AddressSpaceLimits {
    int64_t soft = 0;
    int64_t hard = 0;
};
std::optional<AddressSpaceLimits> addressSpaceLimits(pid_t process);

}  // namespace varnholt
