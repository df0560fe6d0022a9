#pragma once
// nibabel (Debian's python3-nibabel) as the reference NIfTI reader: it writes the test
// volume and times its own load of it in one Python process (nibabel_load_timing.py).
#include <filesystem>

namespace varnholt {

/// Whether /usr/bin/python3 can import nibabel.
bool nibabelAvailable();

/// A size³ float32 volume, little- or big-endian; throws std::runtime_error.
void writeNiftiWithNibabel(const std::filesystem::path& path, int size, bool bigEndian);

/// The median seconds of nibabel reading the whole file into a float32 array, after a
/// warm-up, timed inside its process; throws std::runtime_error.
double nibabelLoadSeconds(const std::filesystem::path& path, int repetitions, const std::filesystem::path& scratch);

}  // namespace varnholt
