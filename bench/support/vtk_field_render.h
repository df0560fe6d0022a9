#pragma once
// VTK doing the work of a field render (vtk_field_render_timing.py, Debian's python3-vtk9)
// in a Python process kept beside the benchmark: vtkDiscreteFlyingEdges3D of each mask
// label, vtkTransformPolyDataFilter into field space, vtkTransformPolyDataFilter of each
// atlas part by a pose and vtkClipPolyData of every surface at the section plane, one
// timed repetition whenever asked.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "field/field_part.h"
#include "field/field_pose.h"
#include "field/field_vector.h"
#include "support/script_process.h"

namespace varnholt {

struct VTKFieldRenderScene {
    int threads = 1;  ///< VTK's SMP threads; 0: its default, one per processor
    const std::vector<std::uint8_t>* mask = nullptr;
    std::array<int, 3> dimensions{};  ///< of the mask: columns, rows, slices
    /// The affine map of voxel indices to field mm, three rows of four.
    std::array<double, 12> toField{};
    std::vector<int> labels;              ///< the mask layers
    std::vector<const FieldPart*> atlas;  ///< the atlas parts as loaded (field mm)
    std::vector<FieldPose> poses;         ///< taken in turn, one per repetition (two or more)
    FieldVector normal;                   ///< of the section plane; kept where dot(normal, p) ≤ offset
    float offset = 0;
};

/// The seconds of one repetition with all its steps; steps a repetition skips are 0.
/// `planeClip` is the same clip by vtkPolyDataPlaneClipper, timed apart from the total.
struct VTKFieldRenderTime {
    double total = 0, extract = 0, map = 0, place = 0, clip = 0;
    double planeClip = 0;

    /// The total with vtkPolyDataPlaneClipper in place of vtkClipPolyData.
    double totalWithPlaneClipper() const { return total - clip + planeClip; }
};

/// Whether /usr/bin/python3 can import the filters.
bool vtkFieldRenderAvailable();

class VTKFieldRender {
public:
    /// Writes the scene's files into `scratch`, starts the script and waits until it has
    /// run each kind of repetition once. Throws std::runtime_error.
    VTKFieldRender(const VTKFieldRenderScene& scene, const std::filesystem::path& scratch);

    /// Extraction, mapping, placement and clipping.
    VTKFieldRenderTime first();
    /// Placement by the next pose and clipping; the label surfaces kept from before.
    VTKFieldRenderTime poseOnly();

    long maskTriangles() const { return maskTriangles_; }    ///< of all label surfaces
    long atlasTriangles() const { return atlasTriangles_; }  ///< of all placed atlas parts
    long shownTriangles() const { return shownTriangles_; }  ///< of every surface after the clip
    int threads() const { return threads_; }                 ///< the threads VTK used

private:
    ScriptProcess script_;
    long maskTriangles_ = 0, atlasTriangles_ = 0, shownTriangles_ = 0;
    int threads_ = 0;
};

}  // namespace varnholt
