#pragma once
// The resident memory of this process as Linux reports it in /proc/self/status, for
// benchmarks that show how much memory a step needs.
#include <cstdint>

/// VmRSS, the resident size now, in bytes; 0 when unknown.
int64_t residentBytes();
/// VmHWM, the peak resident size since start or the last resetPeakResident(), in bytes;
/// 0 when unknown.
int64_t peakResidentBytes();
/// Starts a new peak at the present resident size (/proc/self/clear_refs); false when
/// the kernel refused, and the peak then still counts from the start of the process.
bool resetPeakResident();
