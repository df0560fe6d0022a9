/*
 * Keeps a Python process with VTK's surface filters and times one case of it per call. The raw
 * volume and labels already exist as files, so only a text request naming them and listing the
 * cases is written here. Cases are known to the script by their place in that list, which is the
 * index that time() sends. The constructor must have had its ready reply before any case is timed.
 */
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

// Three numbers parted by spaces, so a vector fills three fields of a request line.
std::string vectorText(DICOMVector v) { return fmt::format("{} {} {}", v.x, v.y, v.z); }

std::filesystem::path writeRequest(const std::filesystem::path& rawVolume, const std::filesystem::path& rawLabels,
                                   const std::array<int, 3>& dimensions, const std::vector<VTKFieldSurfaceCase>& cases,
                                   const std::filesystem::path& scratch) {
    const std::filesystem::path path = scratch / "vtk-surface-request.txt";
    std::ofstream request(path, std::ios::trunc);
    request << fmt::format("volume {} {} {} {}\nlabels {}\n", rawVolume.string(), dimensions[0], dimensions[1],
                           dimensions[2], rawLabels.string());
    // An iso case at level 0.5 from (1.5, 1.5, 1.5) with steps of 0.5 and 64 × 64 × 32 points
    // reads "case iso 0.5 1.5 1.5 1.5 0.5 0.5 0.5 64 64 32".
    for (const VTKFieldSurfaceCase& c : cases)
        request << fmt::format("case {} {} {} {} {} {} {}\n", c.labels ? "labels" : "iso", c.level, vectorText(c.start),
                               vectorText(c.step), c.counts[0], c.counts[1], c.counts[2]);
    if (!request) throw std::runtime_error("cannot write " + path.string());
    return path;
}

}  // namespace

bool vtkFieldSurfaceAvailable() {
    return runTool({kPython, "-c", "import vtkmodules.vtkFiltersCore, vtkmodules.vtkFiltersGeneral"}) == 0;
}

// The request is written and closed before the process starts. Only the number of cases is kept
// afterwards, as the bound for time().
VTKFieldSurfaceServer::VTKFieldSurfaceServer(const std::filesystem::path& rawVolume,
                                             const std::filesystem::path& rawLabels,
                                             const std::array<int, 3>& dimensions,
                                             const std::vector<VTKFieldSurfaceCase>& cases,
                                             const std::filesystem::path& scratch)
    : script_({kPython, kScript, writeRequest(rawVolume, rawLabels, dimensions, cases, scratch).string()}),
      cases_(cases.size()) {
    const std::vector<double> ready = script_.reply("ready");
    // The one number of the reply is the count of usable processors, so anything below 1 is
    // refused.
    if (ready.size() != 1 || ready[0] < 1) throw std::runtime_error(kScript + " did not get ready");
    usable_ = static_cast<int>(ready[0]);
}

// The index is checked before anything is sent, so a bad one leaves the script undisturbed.
// time(2, 4) sends "time 2 4" and expects resampling seconds, extraction seconds and triangles, in
// that order.
VTKFieldSurfaceTime VTKFieldSurfaceServer::time(size_t i, int threads) {
    if (i >= cases_) throw std::out_of_range("no such VTK case");
    const std::vector<double> numbers = script_.numbers(fmt::format("time {} {}", i, threads));
    if (numbers.size() != 3) throw std::runtime_error(kScript + " gave no timing");
    return {numbers[0], numbers[1], static_cast<long>(numbers[2])};
}

}  // namespace varnholt
