#include "support/vtk_field_surface.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_field_surface_timing.py";

std::string vectorText(DICOMVector v) { return fmt::format("{} {} {}", v.x, v.y, v.z); }

}  // namespace

bool vtkFieldSurfaceAvailable() {
    return runTool({kPython, "-c", "import vtkmodules.vtkFiltersCore, vtkmodules.vtkFiltersGeneral"}) == 0;
}

std::vector<VTKFieldSurfaceTime> vtkFieldSurfaceTimes(const std::filesystem::path& rawVolume,
                                                      const std::filesystem::path& rawLabels,
                                                      const std::array<int, 3>& dimensions,
                                                      const std::vector<VTKFieldSurfaceCase>& cases, int threads,
                                                      int repetitions, const std::filesystem::path& scratch) {
    const std::filesystem::path requestPath = scratch / "vtk-surface-request.txt";
    const std::filesystem::path resultPath = scratch / "vtk-surface-result.txt";
    {
        std::ofstream request(requestPath, std::ios::trunc);
        request << fmt::format("volume {} {} {} {}\nlabels {}\nrepetitions {}\nthreads {}\n", rawVolume.string(),
                               dimensions[0], dimensions[1], dimensions[2], rawLabels.string(), repetitions, threads);
        for (const VTKFieldSurfaceCase& c : cases)
            request << fmt::format("case {} {} {} {} {} {} {}\n", c.labels ? "labels" : "iso", c.level,
                                   vectorText(c.start), vectorText(c.step), c.counts[0], c.counts[1], c.counts[2]);
        if (!request) throw std::runtime_error("cannot write " + requestPath.string());
    }
    if (runTool({kPython, kScript, requestPath.string(), resultPath.string()}) != 0)
        throw std::runtime_error(kScript + " failed (run it by hand to see why)");
    std::ifstream result(resultPath);
    std::vector<VTKFieldSurfaceTime> times;
    VTKFieldSurfaceTime time;
    while (result >> time.threads >> time.resampleSeconds >> time.extractSeconds >> time.triangles)
        times.push_back(time);
    if (times.size() != cases.size()) throw std::runtime_error(kScript + " returned too few timings");
    return times;
}

}  // namespace varnholt
