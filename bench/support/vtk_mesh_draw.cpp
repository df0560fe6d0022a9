/*
 * Describes a scene of triangle meshes to a Python script that draws it with VTK. The constructor
 * writes each mesh to a binary file and everything else to a text request, starts the script on
 * that request and waits for its ready reply. Whether the script times first frames or steady ones
 * is fixed at that point by the mode line.
 */
#include "support/vtk_mesh_draw.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "support/mesh_file.h"
#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_mesh_draw_timing.py";

std::string text(const std::array<float, 3>& v) { return fmt::format("{} {} {}", v[0], v[1], v[2]); }

std::filesystem::path writeRequest(const VTKDrawScene& scene, bool firstFrames, const std::filesystem::path& scratch) {
    const std::filesystem::path requestPath = scratch / "vtk-draw-request.txt";
    std::ofstream request(requestPath, std::ios::trunc);
    request << fmt::format("size {} {}\nsamples {}\nbackground {}\n", scene.width, scene.height, scene.samples,
                           text(scene.background));
    request << fmt::format("camera {} {} {} {} {} {}\n", text(scene.cameraPosition), text(scene.focalPoint),
                           text(scene.viewUp), scene.verticalAngle, scene.nearPlane, scene.farPlane);
    // Optional settings get a line only when they are in use: a scale or light intensity of 0
    // writes nothing, and the script sees no such keyword.
    if (scene.parallelScale > 0) request << fmt::format("parallel {}\n", scene.parallelScale);
    if (scene.offscreen) request << "offscreen 1\n";
    if (scene.lightIntensity > 0)
        request << fmt::format("light {} {}\n", text(scene.lightPosition), scene.lightIntensity);
    for (const VTKDirectionalLight& light : scene.directionalLights)
        request << fmt::format("directional {} {}\n", text(light.direction), light.intensity);
    request << fmt::format("ambient {}\nmode {}\n", scene.ambient, firstFrames ? "first" : "steady");
    // Runs on across both lists, so names never collide: two kept meshes and one added become mesh
    // 0, 1 and 2.
    int number = 0;
    // The pairs hold pointers to the scene's lists, so no mesh is copied; the keyword tells the
    // script which list a mesh came from.
    for (const auto& [kind, meshes] : {std::pair{"kept", &scene.kept}, std::pair{"added", &scene.added}})
        for (const VTKDrawMesh& mesh : *meshes) {
            const std::filesystem::path path = scratch / fmt::format("vtk-draw-mesh-{}.bin", number++);
            writeMeshFile(path, mesh.positions, mesh.normals, mesh.indices);
            request << fmt::format("{} {} {}", kind, path.string(), text(mesh.colour));
            // Opacity and the two PBR values extend the mesh's own line, each behind its keyword,
            // so the line break must come after them. An opaque mesh has no opacity entry.
            if (mesh.opacity < 1) request << fmt::format(" opacity {}", mesh.opacity);
            if (mesh.pbr) request << fmt::format(" pbr {} {}", (*mesh.pbr)[0], (*mesh.pbr)[1]);
            request << "\n";
        }
    if (!request) throw std::runtime_error("cannot write " + requestPath.string());
    return requestPath;
}

}  // namespace

bool vtkMeshDrawAvailable() {
    // Importing the OpenGL module shows that it is installed, not that a window can be opened;
    // nothing is drawn here.
    return runTool({kPython, "-c", "import vtkmodules.vtkRenderingCore, vtkmodules.vtkRenderingOpenGL2"}) == 0;
}

VTKMeshDrawer::VTKMeshDrawer(const VTKDrawScene& scene, bool firstFrames, const std::filesystem::path& scratch)
    : script_({kPython, kScript, writeRequest(scene, firstFrames, scratch).string()}) {
    // Called for the wait alone: the numbers of the reply, if there are any, are not used.
    script_.reply("ready");
}

}  // namespace varnholt
