#pragma once
// nibabel (Debian's python3-nibabel) as the reference NIfTI reader: it writes the test
// volume, and a process of it kept running times its own loads of it (nibabel_load_timing.py).
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

/// Whether /usr/bin/python3 can import nibabel.
bool nibabelAvailable();

/// A size³ float32 volume, little- or big-endian; throws std::runtime_error.
void writeNiftiWithNibabel(const std::filesystem::path& path, int size, bool bigEndian);

/// The command of a nibabel process kept running beside a benchmark (ScriptProcess): it
/// answers "ready", then each line "time PATH" with the seconds of one such load, timed
/// inside its process (the first load of each file is a warm-up).
std::vector<std::string> nibabelLoadServerCommand();

}  // namespace varnholt
