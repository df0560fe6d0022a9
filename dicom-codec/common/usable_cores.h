#pragma once
// How many processors the program may really use: the processors its CPU affinity allows,
// bounded by a CPU quota of its control group (cgroup v2 "cpu.max", or v1 "cpu.cfs_quota_us"
// over "cpu.cfs_period_us"), at least one. The processor count of the machine says
// nothing of either: inside `taskset -c 0` or a container with two CPUs of quota, a pool
// sized from it would run many more threads than there are processors to run them.
// The codec sizes its worker pool and its socket waits by it; core/support/usable_cores.h
// hands the same count to the rest of the program.
#include <optional>
#include <string_view>

namespace dicom_codec {

/// The processors the calling thread may run on, bounded by the process's CPU quota.
unsigned usableCores();

namespace detail {
/// The whole processors a cgroup v2 "cpu.max" text grants ("200000 100000" → 2, a part of
/// a processor rounded up); none for "max" or a text that is not a quota.
std::optional<unsigned> quotaCores(std::string_view cpuMax);
/// The same for cgroup v1: quota and period in microseconds; none for a negative quota.
std::optional<unsigned> quotaCores(long long quota, long long period);
}  // namespace detail

}  // namespace dicom_codec
