#pragma once
// VTK drawing triangle meshes in a window of Debian's python3-vtk9, in a Python process of
// its own (vtk_mesh_draw_timing.py): the same triangles, camera, lights, size and
// multisampling as one of our scenes, one timed repetition whenever asked, so that the
// caller can take turns with its own frames and both meet the same load of the machine.
// A repetition is either the first frame after adding meshes (polygon data, mappers and
// actors made from arrays in memory, uploaded and drawn) or a steady frame of meshes drawn
// before.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/script_process.h"

namespace varnholt {

struct VTKDrawMesh {
    std::vector<float> positions;  ///< x, y, z per vertex
    std::vector<float> normals;    ///< one unit normal per vertex
    std::vector<std::uint32_t> indices;
    std::array<float, 3> colour{};  ///< diffuse RGB
    float opacity = 1;              ///< below 1: drawn in VTK's translucent pass
    /// Physically based shading with this roughness and metalness; none: Gouraud.
    std::optional<std::array<float, 2>> pbr;
};

/// A light without position shining along `direction` (need not be of unit length).
struct VTKDirectionalLight {
    std::array<float, 3> direction{};
    float intensity = 1;  ///< 1 lights a facing surface fully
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
    float parallelScale = 0;   ///< above 0: a parallel projection showing twice this height
    bool offscreen = false;    ///< drawn into an offscreen buffer instead of a window
    float nearPlane = 0.01f;
    float farPlane = 100;
    std::array<float, 3> lightPosition{};
    float lightIntensity = 1;  ///< a point light without fall-off; 1 lights a facing surface fully; 0: none
    std::vector<VTKDirectionalLight> directionalLights;
    float ambient = 0;               ///< the ambient part of each surface's colour
    std::vector<VTKDrawMesh> kept;   ///< drawn before the timing, left in place
    std::vector<VTKDrawMesh> added;  ///< the first frames: added anew for each
};

/// Whether /usr/bin/python3 can import VTK's OpenGL renderer.
bool vtkMeshDrawAvailable();

class VTKMeshDrawer {
public:
    /// Starts the script on `scene` and waits until it has drawn it to warm up. With
    /// `firstFrames`, each repetition adds the scene's added meshes; else it draws the kept
    /// ones again. `scratch` is a folder for the mesh and request files. Throws
    /// std::runtime_error when the script cannot start or fails.
    VTKMeshDrawer(const VTKDrawScene& scene, bool firstFrames, const std::filesystem::path& scratch);

    /// Runs one repetition and returns its seconds, as timed inside the script.
    double repetition() { return script_.seconds("frame"); }

private:
    ScriptProcess script_;
};

}  // namespace varnholt
