#pragma once
// VTK drawing triangle meshes in a window of Debian's python3-vtk9, run in one Python
// process (vtk_mesh_draw_timing.py): the same triangles, camera, lights, size and
// multisampling as one of our scenes, timed frame by frame. Either the first frame after
// adding meshes (polygon data, mappers and actors made from arrays in memory, uploaded and
// drawn) or a steady frame of meshes drawn before.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace varnholt {

struct VTKDrawMesh {
    std::vector<float> positions;  ///< x, y, z per vertex
    std::vector<float> normals;    ///< one unit normal per vertex
    std::vector<std::uint32_t> indices;
    std::array<float, 3> colour{};  ///< diffuse RGB
};

struct VTKDrawScene {
    int width = 0;
    int height = 0;
    int samples = 0;
    std::array<float, 3> background{};
    std::array<float, 3> cameraPosition{};
    std::array<float, 3> focalPoint{};
    std::array<float, 3> viewUp{};
    float verticalAngle = 30;  ///< degrees
    float nearPlane = 0.01f;
    float farPlane = 100;
    std::array<float, 3> lightPosition{};
    float lightIntensity = 1;        ///< a point light without fall-off; 1 lights a facing surface fully
    float ambient = 0;               ///< the ambient part of each surface's colour
    std::vector<VTKDrawMesh> kept;   ///< drawn before the timing, left in place
    std::vector<VTKDrawMesh> added;  ///< the first frames: added anew before each
};

/// Whether /usr/bin/python3 can import VTK's OpenGL renderer.
bool vtkMeshDrawAvailable();

/// The seconds of `repetitions` first frames with the added meshes (`firstFrames`) or of
/// `repetitions` steady frames of the kept ones. `scratch` is a folder for the mesh, request
/// and result files. Throws std::runtime_error when the script fails.
std::vector<double> vtkMeshDrawSeconds(const VTKDrawScene& scene, bool firstFrames, int repetitions,
                                       const std::filesystem::path& scratch);

}  // namespace varnholt
