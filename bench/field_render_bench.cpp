// The render of the 3D field (FieldSurfaces::render) on real content: the bundled
// teaching study (SPIDER29-DICOM.zip) with its teaching mask (SPIDER29.fieldmask) and the
// bundled atlas (bodyparts3d.json and .bin), in the scope "Вместе" without a
// registration, so that the atlas follows the manual pose: the four mask labels 1, 2, 201
// and 202 as voxel-face surfaces and the ten atlas parts, every surface cut at the coronal
// plane 6 mm from the field centre (the centre of label 201); no section image (the
// section benchmark times it). Two paths, each against VTK (Debian's python3-vtk9) doing
// the same steps on the same data in the same run:
//  - the first render of a field whose atlas is loaded (the atlas is read once per field
//    and not timed): the four label surfaces built, converted to field space and cached,
//    the ten atlas parts placed by the pose, every part clipped. VTK: vtkDiscreteFlyingEdges3D
//    of each label over the whole mask (with normals), vtkTransformPolyDataFilter of each
//    label surface from voxel indices into field space, vtkTransformPolyDataFilter of each
//    atlas part by the same pose, vtkClipPolyData of all fourteen at the plane;
//  - a pose-only re-render (the pose taken in turn between two values): the label
//    surfaces come from the cache, the atlas parts are placed again and every part is
//    clipped again. VTK: the same placement and clipping, its label surfaces kept.
// Where the two differ: our label surfaces are the exact voxel faces (one quad per face
// between the label and another label, merged along rows), VTK's discrete flying edges
// put one vertex on each voxel edge that crosses the label's boundary, so the triangle
// counts differ (both are printed). Our clip makes its crossing vertices per triangle,
// VTK's merges them through a point locator. Ours also copies each displayed part into
// the render's result. Both run on one thread (our render runs on the field source's
// serial queue; VTK's SMP tools are set to one thread).
//
// Each repetition times one render of ours and then one repetition of VTK (timed inside
// its Python process: the filters' Update() calls only), so that both meet the same load
// of the machine; the ratio of each repetition is ours ÷ VTK's. Goal ≤ 1 for both paths.
// vtkClipPolyData is VTK's general clipper (any implicit function); VTK also has one made
// for planes, vtkPolyDataPlaneClipper, which is several times faster. It is timed in the
// same repetitions and reported beside the goals, in rows without a goal of their own.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "field/field_surfaces.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/teaching_field.h"
#include "support/tool_timer.h"
#include "support/vtk_field_render.h"

using namespace varnholt;

namespace {

constexpr int kRepetitions = 15;
constexpr double kDepth = 6;  // mm of the section plane from the centre
// The two poses the repetitions take in turn: a shift, small turns and a scale.
constexpr FieldPose kPoses[] = {{2, -4, 1, 8, -6, 3, 1.05}, {-1, 3, 0, 12, -2, 0, 0.97}};

struct Inputs {
    const TeachingField& field;
    FieldSettings requests[2];

    FieldSnapshot render(FieldSurfaces& surfaces, int pose) const {
        return surfaces.render(requests[pose], field.volume, field.volume.defaultWindow, &field.mask, nullptr,
                               field.resources);
    }
};

/// The triangles of every part of a map of parts (by layer or by atlas part id).
template <typename Key>
std::size_t triangles(const std::map<Key, FieldPart>& parts) {
    std::size_t count = 0;
    for (const auto& [layer, part] : parts) count += part.indices.size() / 3;
    return count;
}

/// The snapshot of the first render, checked: all fourteen layers and no failure.
FieldSnapshot checkedRender(const Inputs& inputs, FieldSurfaces& surfaces) {
    FieldSnapshot snapshot = inputs.render(surfaces, 0);
    if (!snapshot.failures.empty()) throw std::runtime_error("the render failed: " + snapshot.failures.front());
    if (snapshot.parts.size() != inputs.requests[0].visible.size())
        throw std::runtime_error(
            fmt::format("the render shows {} of {} layers", snapshot.parts.size(), inputs.requests[0].visible.size()));
    return snapshot;
}

VTKFieldRenderScene vtkScene(const TeachingField& field, const FieldSurfaces& loaded, const FieldSettings& request) {
    VTKFieldRenderScene scene;
    scene.threads = 1;
    scene.mask = field.mask.mask.get();
    scene.dimensions = field.volume.dimensions;
    scene.toField = voxelToField(field.volume, request.center);
    for (const std::uint8_t label : kTeachingLabels) scene.labels.push_back(label);
    for (const std::string& id : FieldLayer::anatomicParts()) scene.atlas.push_back(&loaded.atlas().at(id));
    scene.poses.assign(std::begin(kPoses), std::end(kPoses));
    scene.normal = request.basis().columns[2];
    scene.offset = float(request.depth);
    return scene;
}

double renderSeconds(const Inputs& inputs, FieldSurfaces& surfaces, int pose) {
    const auto start = BenchClock::now();
    FieldSnapshot snapshot = inputs.render(surfaces, pose);
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(snapshot.parts.size());
    return seconds;
}

void printSteps(const char* what, const std::vector<VTKFieldRenderTime>& times) {
    std::vector<double> total, extract, map, place, clip, planeClip;
    for (const VTKFieldRenderTime& t : times) {
        total.push_back(t.total * 1e3);
        extract.push_back(t.extract * 1e3);
        map.push_back(t.map * 1e3);
        place.push_back(t.place * 1e3);
        clip.push_back(t.clip * 1e3);
        planeClip.push_back(t.planeClip * 1e3);
    }
    fmt::print(
        "  VTK {}: median {:.2f} ms (discrete flying edges {:.2f}, into field space {:.2f}, pose {:.2f}, "
        "vtkClipPolyData {:.2f}; vtkPolyDataPlaneClipper would take {:.2f})\n",
        what, median(total), median(extract), median(map), median(place), median(clip), median(planeClip));
}

/// Ours ÷ VTK's per repetition, VTK with either clipper.
std::vector<double> ratios(const std::vector<double>& ours, const std::vector<VTKFieldRenderTime>& vtk,
                           bool planeClipper) {
    std::vector<double> result;
    for (std::size_t i = 0; i < ours.size(); ++i)
        result.push_back(ours[i] / (planeClipper ? vtk[i].totalWithPlaneClipper() : vtk[i].total));
    return result;
}

}  // namespace

int main() {
    try {
        if (!vtkFieldRenderAvailable())
            throw std::runtime_error("python3-vtk9 is not installed (scripts/setup installs it)");
        const ScratchFolder scratch;
        const TeachingField field = loadTeachingField(VARNHOLT_BUNDLE_DIR, scratch.path());
        const Inputs inputs{field,
                            {teachingRequest(field, kPoses[0], kDepth), teachingRequest(field, kPoses[1], kDepth)}};
        FieldSurfaces loaded;
        loaded.loadAtlas(field.resources);

        FieldSurfaces warm = loaded;
        const FieldSnapshot first = checkedRender(inputs, warm);
        VTKFieldRender vtk(vtkScene(field, loaded, inputs.requests[0]), scratch.path());

        std::vector<double> oursFirst;
        std::vector<VTKFieldRenderTime> vtkFirst;
        renderSeconds(inputs, warm, 1);  // warm-up
        for (int i = 0; i < kRepetitions; ++i) {
            FieldSurfaces fresh = loaded;
            oursFirst.push_back(renderSeconds(inputs, fresh, 0));
            vtkFirst.push_back(vtk.first());
        }

        const std::map<FieldLayer, int> buildsBefore = warm.builds();
        std::vector<double> oursPose;
        std::vector<VTKFieldRenderTime> vtkPose;
        for (int i = 0; i < kRepetitions; ++i) {
            oursPose.push_back(renderSeconds(inputs, warm, i % 2));
            vtkPose.push_back(vtk.poseOnly());
        }
        if (warm.builds() != buildsBefore) throw std::runtime_error("a pose-only render rebuilt a surface");

        fmt::print("Field render of the teaching study: {} layers, {} repetitions in turn with VTK ({} thread)\n",
                   inputs.requests[0].visible.size(), kRepetitions, vtk.threads());
        fmt::print(
            "  triangles: label surfaces ours {} (voxel faces), VTK {}; atlas parts {} (VTK {}); shown after "
            "the cut ours {}, VTK {}\n",
            triangles(warm.cache()), vtk.maskTriangles(), triangles(loaded.atlas()), vtk.atlasTriangles(),
            triangles(first.parts), vtk.shownTriangles());
        fmt::print("  ours first render: median {:.2f} ms; pose-only re-render: median {:.2f} ms\n",
                   median(oursFirst) * 1e3, median(oursPose) * 1e3);
        printSteps("first render", vtkFirst);
        printSteps("pose-only re-render", vtkPose);
        printResult({"field render teaching 4 labels + 10 atlas, cut", "vtkDiscreteFlyingEdges3D+Transform+Clip",
                     ratios(oursFirst, vtkFirst, false), 1.0});
        printResult({"field pose-only re-render teaching, cut", "vtkTransformPolyData+vtkClipPolyData",
                     ratios(oursPose, vtkPose, false), 1.0});
        printResult({"field render teaching, cut (plane clipper)", "vtkDiscreteFE3D+Transform+PlaneClipper",
                     ratios(oursFirst, vtkFirst, true), 0});
        printResult({"field pose re-render teaching (plane clipper)", "vtkTransformPolyData+PlaneClipper",
                     ratios(oursPose, vtkPose, true), 0});
    } catch (const std::exception& error) {
        fmt::print(stderr, "field_render_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
