/*
 * Hands a field scene to a Python script running VTK and asks it for timed repetitions. The
 * constructor writes mask, atlas parts and a text request into the scratch folder, then starts the
 * script with the request's path. The script answers once with its triangle and thread counts,
 * after which each call sends one word and reads back a row of seconds. The position of a number
 * in the row is its only meaning, so script and code must agree on the order.
 */
#include "support/vtk_field_render.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "support/field_mesh_file.h"
#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_field_render_timing.py";

// The request is plain text, one keyword and its values per line, while bulky data goes into
// binary files named there. File names are fixed, so a second scene written to the same folder
// replaces the first.
std::filesystem::path writeRequest(const VTKFieldRenderScene& scene, const std::filesystem::path& scratch) {
    if (!scene.mask || scene.poses.size() < 2)
        throw std::invalid_argument("a VTK field render needs a mask and two poses");
    // The inner scope closes the mask file, and so flushes it, before the script can open it.
    const std::filesystem::path maskPath = scratch / "vtk-render-mask.u8";
    {
        std::ofstream out(maskPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(scene.mask->data()), std::streamsize(scene.mask->size()));
        if (!out) throw std::runtime_error("cannot write " + maskPath.string());
    }
    const std::filesystem::path requestPath = scratch / "vtk-render-request.txt";
    std::ofstream request(requestPath, std::ios::trunc);
    request << fmt::format("threads {}\nmask {} {} {} {}\nto-field {}\n", scene.threads, maskPath.string(),
                           scene.dimensions[0], scene.dimensions[1], scene.dimensions[2],
                           fmt::join(scene.toField, " "));
    for (const int label : scene.labels) request << fmt::format("label {}\n", label);
    for (std::size_t i = 0; i < scene.atlas.size(); ++i) {
        // The index in the name gives each part its own file, and the atlas lines keep the order
        // of the scene.
        const std::filesystem::path path = scratch / fmt::format("vtk-render-atlas-{}.bin", i);
        writeMeshFile(path, *scene.atlas[i]);
        request << fmt::format("atlas {}\n", path.string());
    }
    for (const FieldPose& p : scene.poses)
        request << fmt::format("pose {} {} {} {} {} {} {}\n", p.x, p.y, p.z, p.tilt, p.twist, p.roll, p.scale);
    request << fmt::format("plane {} {} {} {}\n", scene.normal.x, scene.normal.y, scene.normal.z, scene.offset);
    if (!request) throw std::runtime_error("cannot write " + requestPath.string());
    return requestPath;
}

}  // namespace

bool vtkFieldRenderAvailable() {
    // Only the imports are tried. A failed import gives a nonzero status and an interpreter that
    // cannot start gives −1, so both count as unavailable.
    return runTool({kPython, "-c", "import vtkmodules.vtkFiltersCore, vtkmodules.vtkFiltersGeneral"}) == 0;
}

// The request is complete on disk before the process starts, since writeRequest returns, closing
// its stream, while the arguments of script_ are still being made.
VTKFieldRender::VTKFieldRender(const VTKFieldRenderScene& scene, const std::filesystem::path& scratch)
    : script_({kPython, kScript, writeRequest(scene, scratch).string()}) {
    const std::vector<double> counts = script_.reply("ready");
    if (counts.size() != 4) throw std::runtime_error(kScript + " did not get ready");
    maskTriangles_ = long(counts[0]);
    atlasTriangles_ = long(counts[1]);
    shownTriangles_ = long(counts[2]);
    // The count the script reports, not the one requested, because a request of 0 leaves the
    // choice to VTK.
    threads_ = int(counts[3]);
}

VTKFieldRenderTime VTKFieldRender::first() {
    const std::vector<double> s = script_.numbers("first");
    if (s.size() != 6) throw std::runtime_error(kScript + " answered a first render with too few numbers");
    // Positional, in the order of the struct's fields: total, extract, map, place, clip,
    // planeClip.
    return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

VTKFieldRenderTime VTKFieldRender::poseOnly() {
    const std::vector<double> s = script_.numbers("pose");
    if (s.size() != 4) throw std::runtime_error(kScript + " answered a pose render with too few numbers");
    // This row is shorter: placement is its second number, not its fourth. Extraction and mapping
    // keep their default of 0, as the label surfaces are reused.
    return {.total = s[0], .place = s[1], .clip = s[2], .planeClip = s[3]};
}

}  // namespace varnholt
