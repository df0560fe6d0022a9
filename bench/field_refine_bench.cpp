// The muscle refinement of the 3D field (FieldPart::refineMuscle: one 1-to-4 subdivision
// with curved, bounded edge midpoints) on 200,000 triangles of real content, against VTK's
// vtkLinearSubdivisionFilter (Debian's python3-vtk9, one subdivision) on the same mesh in
// the same run. The mesh: the meshes of the bundled atlas (bodyparts3d) in catalogue
// order, each made a field part as the field loads it (FieldPart::reference without the
// refinement: positions welded, angle-weighted normals, about the centre of "FJ3217"),
// joined and cut at the first 200,000 triangles, with the vertices no triangle uses left
// out. Its one triangle with a repeated corner (in FJ3570) is left out too: VTK refuses to
// subdivide a mesh with an edge of more than two triangles. Most of the triangles are of
// the body surface FJ2810.
//
// Both do one pass over the triangles with an edge table, so that each edge gets one new
// vertex, and interpolate the point normals at the new vertices. Ours does more: it bends
// each midpoint along the cubic edge of its end normals (bounded to 0.06 of the edge and
// 0.4 mm), normalises the new normals, and makes a second pass that moves the midpoints of
// every new triangle that would face against its old one back to the flat midpoint. VTK's
// midpoints are flat and its normals not renormalised. Both run on one thread.
//
// Ours is refineMuscle on a copy of the mesh made before the clock starts; VTK's is the
// filter's Update() on polygon data made once, timed inside its Python process. The two
// take turns repetition by repetition so that both meet the same load of the machine; the
// ratio of each repetition is ours ÷ VTK's; goal ≤ 1.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_resources.h"
#include "field/field_part.h"
#include "support/bench_timing.h"
#include "support/folder_locator.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"
#include "support/vtk_subdivision.h"

using namespace varnholt;

namespace {

constexpr std::size_t kTriangles = 200'000;
constexpr int kRepetitions = 15;
constexpr char kOrigin[] = "FJ3217";

/// Appends `part`, its indices moved past the vertices already in `joined`.
void append(FieldPart& joined, const FieldPart& part) {
    const auto first = std::uint32_t(joined.vertices.size());
    joined.vertices.insert(joined.vertices.end(), part.vertices.begin(), part.vertices.end());
    joined.normals.insert(joined.normals.end(), part.normals.begin(), part.normals.end());
    for (const std::uint32_t index : part.indices) joined.indices.push_back(first + index);
}

/// The first `triangles` triangles of the part that have three distinct corners, with only
/// the vertices they use.
FieldPart firstTriangles(const FieldPart& part, std::size_t triangles) {
    FieldPart result;
    std::vector<std::uint32_t> newIndex(part.vertices.size(), UINT32_MAX);
    for (std::size_t at = 0; at < part.indices.size() && result.indices.size() < triangles * 3; at += 3) {
        const std::uint32_t* corners = &part.indices[at];
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) continue;
        for (int corner = 0; corner < 3; ++corner) {
            std::uint32_t& index = newIndex[corners[corner]];
            if (index == UINT32_MAX) {
                index = std::uint32_t(result.vertices.size());
                result.vertices.push_back(part.vertices[corners[corner]]);
                result.normals.push_back(part.normals[corners[corner]]);
            }
            result.indices.push_back(index);
        }
    }
    if (result.indices.size() < triangles * 3)
        throw std::runtime_error(fmt::format("the atlas has only {} triangles", result.indices.size() / 3));
    return result;
}

/// The atlas meshes as field parts about the atlas disc, joined and cut at kTriangles.
FieldPart atlasTriangles(const ResourceLocator& resources) {
    const AtlasGeometryFiles files = openAtlasGeometry(resources);
    const auto origin = std::find_if(files.catalogue.meshes.begin(), files.catalogue.meshes.end(),
                                     [](const AnatomyMesh& mesh) { return mesh.id == kOrigin; });
    if (origin == files.catalogue.meshes.end()) throw std::runtime_error("the atlas has no mesh FJ3217");
    const AtlasPoint c = origin->center();
    const FieldVector center{c[0], c[1], c[2]};
    FieldPart joined;
    for (const AnatomyMesh& mesh : files.catalogue.meshes) {
        if (joined.indices.size() > kTriangles * 3) break;
        append(joined, FieldPart::reference(AnatomyGeometry(files.vertexFile->bytes(), mesh), center, false));
    }
    return firstTriangles(joined, kTriangles);
}

double refineSeconds(const FieldPart& part, std::size_t& triangles, std::size_t& vertices) {
    FieldPart copy = part;
    const auto start = BenchClock::now();
    copy.refineMuscle();
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(copy.vertices.data());
    triangles = copy.indices.size() / 3;
    vertices = copy.vertices.size();
    return seconds;
}

}  // namespace

int main() {
    try {
        if (!vtkSubdivisionAvailable())
            throw std::runtime_error("python3-vtk9 is not installed (scripts/setup installs it)");
        const ScratchFolder scratch;
        const FieldPart part = atlasTriangles(folderLocator(VARNHOLT_BUNDLE_DIR));
        VTKSubdivision vtk(part, scratch.path());

        std::size_t triangles = 0, vertices = 0;
        refineSeconds(part, triangles, vertices);  // warm-up
        std::vector<double> ours, theirs, ratios;
        for (int i = 0; i < kRepetitions; ++i) {
            ours.push_back(refineSeconds(part, triangles, vertices));
            theirs.push_back(vtk.seconds());
            ratios.push_back(ours.back() / theirs.back());
        }
        fmt::print("Muscle refinement of {} atlas triangles ({} vertices), {} repetitions in turn with VTK\n",
                   part.indices.size() / 3, part.vertices.size(), kRepetitions);
        fmt::print("  ours: median {:.2f} ms, {} triangles, {} vertices\n", median(ours) * 1e3, triangles, vertices);
        fmt::print("  vtkLinearSubdivisionFilter: median {:.2f} ms, {} triangles, {} points\n", median(theirs) * 1e3,
                   vtk.triangles(), vtk.points());
        printResult({"field refineMuscle 200k atlas triangles", "vtkLinearSubdivisionFilter, 1 step", ratios, 1.0});
    } catch (const std::exception& error) {
        fmt::print(stderr, "field_refine_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
