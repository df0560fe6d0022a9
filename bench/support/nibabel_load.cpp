/*
 * Runs Python to completion for the import check and for writing the volume, but only supplies the
 * command of the timing server, which the caller has to start.
 */
#include "support/nibabel_load.h"

#include <stdexcept>
#include <string>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/nibabel_load_timing.py";

}  // namespace

bool nibabelAvailable() { return runTool({kPython, "-c", "import nibabel"}) == 0; }

void writeNiftiWithNibabel(const std::filesystem::path& path, int size, bool bigEndian) {
    // ">" and "<" are NumPy's marks for big-endian and little-endian.
    if (runTool({kPython, kScript, "write", path.string(), std::to_string(size), bigEndian ? ">" : "<"}) != 0)
        throw std::runtime_error(kScript + " could not write " + path.string());
}

std::vector<std::string> nibabelLoadServerCommand() { return {kPython, kScript, "serve"}; }

}  // namespace varnholt
