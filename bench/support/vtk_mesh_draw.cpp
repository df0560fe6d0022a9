#include "support/vtk_mesh_draw.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_mesh_draw_timing.py";

std::string text(const std::array<float, 3>& v) { return fmt::format("{} {} {}", v[0], v[1], v[2]); }

template <typename T>
void put(std::ofstream& out, const std::vector<T>& values) {
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
}

/// Writes the mesh as the script reads it (this machine is little-endian, as the file is).
void writeMesh(const std::filesystem::path& path, const VTKDrawMesh& mesh) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    put(out, std::vector<std::uint32_t>{std::uint32_t(mesh.positions.size() / 3), std::uint32_t(mesh.indices.size())});
    put(out, mesh.positions);
    put(out, mesh.normals);
    put(out, mesh.indices);
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

bool vtkMeshDrawAvailable() {
    return runTool({kPython, "-c", "import vtkmodules.vtkRenderingCore, vtkmodules.vtkRenderingOpenGL2"}) == 0;
}

std::vector<double> vtkMeshDrawSeconds(const VTKDrawScene& scene, bool firstFrames, int repetitions,
                                       const std::filesystem::path& scratch) {
    const std::filesystem::path requestPath = scratch / "vtk-draw-request.txt";
    const std::filesystem::path resultPath = scratch / "vtk-draw-result.txt";
    {
        std::ofstream request(requestPath, std::ios::trunc);
        request << fmt::format("size {} {}\nsamples {}\nbackground {}\n", scene.width, scene.height, scene.samples,
                               text(scene.background));
        request << fmt::format("camera {} {} {} {} {} {}\n", text(scene.cameraPosition), text(scene.focalPoint),
                               text(scene.viewUp), scene.verticalAngle, scene.nearPlane, scene.farPlane);
        request << fmt::format("light {} {}\nambient {}\nmode {}\nrepetitions {}\n", text(scene.lightPosition),
                               scene.lightIntensity, scene.ambient, firstFrames ? "first" : "steady", repetitions);
        int number = 0;
        for (const auto& [kind, meshes] : {std::pair{"kept", &scene.kept}, std::pair{"added", &scene.added}})
            for (const VTKDrawMesh& mesh : *meshes) {
                const std::filesystem::path path = scratch / fmt::format("vtk-draw-mesh-{}.bin", number++);
                writeMesh(path, mesh);
                request << fmt::format("{} {} {}\n", kind, path.string(), text(mesh.colour));
            }
        if (!request) throw std::runtime_error("cannot write " + requestPath.string());
    }
    if (runTool({kPython, kScript, requestPath.string(), resultPath.string()}) != 0)
        throw std::runtime_error(kScript + " failed (run it by hand to see why)");
    std::ifstream result(resultPath);
    std::vector<double> seconds;
    for (double value = 0; result >> value;) seconds.push_back(value);
    if (int(seconds.size()) != repetitions) throw std::runtime_error(kScript + " returned too few timings");
    return seconds;
}

}  // namespace varnholt
