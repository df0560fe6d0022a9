/*
 * Keeps a Python process that subdivides one mesh, handed over as a file in the scratch folder.
 * The constructor writes that file, starts the script and blocks until the script reports the size
 * of its result; after that each timing is one request over the same connection.
 */
#include "support/vtk_subdivision.h"

#include <stdexcept>
#include <string>

#include "support/field_mesh_file.h"
#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_subdivision_timing.py";

// Called from the initialiser of script_, so that the mesh file is complete before the script
// starts.
std::filesystem::path writtenPart(const FieldPart& part, const std::filesystem::path& scratch) {
    const std::filesystem::path path = scratch / "vtk-subdivision-mesh.bin";
    writeMeshFile(path, part);
    return path;
}

}  // namespace

bool vtkSubdivisionAvailable() { return runTool({kPython, "-c", "import vtkmodules.vtkFiltersModeling"}) == 0; }

VTKSubdivision::VTKSubdivision(const FieldPart& part, const std::filesystem::path& scratch)
    : script_({kPython, kScript, writtenPart(part, scratch).string()}) {
    const std::vector<double> counts = script_.reply("ready");
    // The reply must hold exactly the triangle count and then the point count.
    if (counts.size() != 2) throw std::runtime_error(kScript + " did not get ready");
    triangles_ = long(counts[0]);
    points_ = long(counts[1]);
}

}  // namespace varnholt
