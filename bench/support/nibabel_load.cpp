#include "support/nibabel_load.h"

#include <fstream>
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
    if (runTool({kPython, kScript, "write", path.string(), std::to_string(size), bigEndian ? ">" : "<"}) != 0)
        throw std::runtime_error(kScript + " could not write " + path.string());
}

double nibabelLoadSeconds(const std::filesystem::path& path, int repetitions, const std::filesystem::path& scratch) {
    const std::filesystem::path result = scratch / "nibabel-seconds.txt";
    if (runTool({kPython, kScript, "time", path.string(), std::to_string(repetitions), result.string()}) != 0)
        throw std::runtime_error(kScript + " failed (run it by hand to see why)");
    std::ifstream in(result);
    double seconds = 0;
    if (!(in >> seconds) || seconds <= 0) throw std::runtime_error(kScript + " returned no timing");
    return seconds;
}

}  // namespace varnholt
