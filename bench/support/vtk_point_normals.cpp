/*
 * Times another program's filter: it runs the Python script over the given mesh files and reads
 * back the one number the script leaves in a result file in the scratch folder. The exit status is
 * checked before that file is opened, so a failed run throws instead of yielding a number left by
 * an earlier call.
 */
#include "support/vtk_point_normals.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_point_normals_timing.py";

}  // namespace

bool vtkPointNormalsAvailable() { return runTool({kPython, "-c", "import vtkmodules.vtkFiltersCore"}) == 0; }

double vtkPointNormalsSeconds(const std::filesystem::path& positions, const std::filesystem::path& indices,
                              int repetitions, const std::filesystem::path& scratch) {
    const std::filesystem::path resultPath = scratch / "vtk-normals-result.txt";
    if (runTool({kPython, kScript, positions.string(), indices.string(), std::to_string(repetitions),
                 resultPath.string()}) != 0)
        throw std::runtime_error(kScript + " failed (run it by hand to see why)");
    std::ifstream result(resultPath);
    double seconds = 0;
    if (!(result >> seconds)) throw std::runtime_error(kScript + " returned no timing");
    return seconds;
}

}  // namespace varnholt
