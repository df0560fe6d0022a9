/*
 * Takes the smallest of several limits as the number of usable processors. usableCores starts from
 * the affinity mask, and cgroupQuota gathers the quotas of both cgroup versions through
 * quotaCores. A quota that cannot be read or parsed yields no value and leaves the count as it
 * was.
 */
#include "common/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace dicom_codec {

namespace detail {

std::optional<unsigned> quotaCores(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    // Adding period - 1 rounds up: 150000 over 100000 gives 249999 / 100000 = 2.
    return static_cast<unsigned>(std::max(1LL, (quota + period - 1) / period));
}

std::optional<unsigned> quotaCores(std::string_view cpuMax) {
    const auto space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quotaText = cpuMax.substr(0, space);
    std::string_view periodText = cpuMax.substr(space + 1);
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' ')) periodText.remove_suffix(1);
    long long quota = 0;
    long long period = 0;
    const auto readNumber = [](std::string_view text, long long& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number, so "max" fails here and means no quota.
        return error == std::errc() && end == text.data() + text.size();
    };
    if (!readNumber(quotaText, quota) || !readNumber(periodText, period)) return std::nullopt;
    return quotaCores(quota, period);
}

}  // namespace detail

namespace {

std::optional<std::string> firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

std::optional<long long> number(const std::filesystem::path& file) {
    const auto line = firstLine(file);
    if (!line) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

/// The smallest quota on the way from the process's cgroup v2 group up to the root.
std::optional<unsigned> cgroupQuota() {
    std::optional<unsigned> least;
    const auto keep = [&least](std::optional<unsigned> cores) {
        if (cores) least = least ? std::min(*least, *cores) : *cores;
    };
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        if (!line.starts_with("0::")) continue;
        // Dropping "0::/" leaves a relative path; with its leading slash, the operator would
        // discard /sys/fs/cgroup and keep only the group.
        std::filesystem::path group = std::filesystem::path("/sys/fs/cgroup") / line.substr(4);
        for (;; group = group.parent_path()) {
            // A quota on a parent group also binds the groups below it, so each level up to the
            // mount point is asked.
            if (const auto text = firstLine(group / "cpu.max")) keep(detail::quotaCores(*text));
            if (group == "/sys/fs/cgroup" || group == group.parent_path()) break;
        }
    }
    const auto quota = number("/sys/fs/cgroup/cpu/cpu.cfs_quota_us");
    const auto period = number("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    if (quota && period) keep(detail::quotaCores(*quota, *period));
    return least;
}

}  // namespace

unsigned usableCores() {
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // If the call fails, for instance because the kernel's mask is larger than cpu_set_t, the
    // machine's count stands.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = std::max(1, CPU_COUNT(&allowed));
    if (const auto quota = cgroupQuota()) cores = std::min(cores, *quota);
    return std::max(1U, cores);
}

}  // namespace dicom_codec
