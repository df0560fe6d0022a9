#pragma once
// The cheap byte test that decides whether a file's header is worth reading: "DICM" at
// 128, or a plausible first group (little- or big-endian). Reads at most 132 bytes, and
// opens the file non-blocking, so that a FIFO put in a file's place cannot stall a scan.
// The study intake asks it of single files; the codec worker asks it of every file of a
// header scan before reading it.
#include <cstddef>
#include <span>

namespace dicom_codec {

/// The bytes the test looks at: a file's first ones, at most this many.
inline constexpr std::size_t kByteTestLength = 132;

bool looksLikeDICOM(const char* path);

/// The test on a file's first bytes (all of them when it is shorter than kByteTestLength;
/// any beyond that length are ignored).
bool looksLikeDICOM(std::span<const unsigned char> head);

}  // namespace dicom_codec
