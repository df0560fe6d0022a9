// The pain maps' picture of the body surface: PainAtlas::render of one viewpoint ("Сзади")
// of the bundled stand-in surface FJ2810 (tools/atlas, in the built resource bundle;
// 102 467 vertices, 203 382 triangles) at 448 × 1024, against VTK (Debian's python3-vtk9)
// drawing the same mesh with its normals offscreen at 448 × 1024 in the same run: the
// same parallel projection from behind the body, one directional light of the same
// direction, two-sided lighting, no multisampling. VTK draws with OpenGL on the display of
// $DISPLAY (Mesa llvmpipe under Xvfb: run it with tests/ui/run_on_xvfb.sh; bench/run does).
//
// Ours is one render (transforms and greys per vertex on the calling thread, then the
// depth-buffered fill of every triangle in up to eight bands of rows side by side; VTK's
// llvmpipe draws on several threads too); VTK's is vtkRenderWindow::Render and WaitForCompletion
// of the mesh drawn before, timed inside its Python process after a warm-up. The two take
// turns repetition by repetition so that both meet the same load of the machine; the ratio
// of each repetition is ours ÷ VTK's; goal ≤ 0.5.
#include <stop_token>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "atlas/anatomy_atlas.h"
#include "pain/pain_atlas.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"
#include "support/vtk_mesh_draw.h"

using namespace varnholt;

namespace {

constexpr int kWarmUps = 3;
constexpr int kRepetitions = 30;
constexpr PainAtlas::Viewpoint kView = PainAtlas::Viewpoint::back;
/// Behind the body (+y), far enough for the parallel projection's clipping range.
constexpr float kCameraDistance = 2000;

std::string fileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path);
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, read);
    std::fclose(file);
    return bytes;
}

/// The surface as VTK draws it: from behind, the picture's height over the box's height,
/// lit from the direction of our light in the camera frame, (−0.42, 0.33, 0.84), which is
/// (0.42, 0.84, 0.33) in the atlas from behind.
VTKDrawScene vtkScene(const PainAtlas& atlas, const PainAtlas::Projection& picture) {
    VTKDrawScene scene;
    scene.width = picture.width;
    scene.height = picture.height;
    scene.samples = 0;
    scene.offscreen = true;
    scene.background = {12 / 255.0f, 12 / 255.0f, 12 / 255.0f};
    scene.focalPoint = picture.center;
    scene.cameraPosition = {picture.center[0], picture.center[1] + kCameraDistance, picture.center[2]};
    scene.viewUp = {0, 0, 1};
    scene.parallelScale = static_cast<float>(picture.height) / 2 / picture.scale;
    scene.nearPlane = 1;
    scene.farPlane = 2 * kCameraDistance;
    scene.lightIntensity = 0;
    scene.directionalLights.push_back({{-0.42f, -0.84f, -0.33f}, 188 / 255.0f});
    scene.ambient = 42 / 230.0f;
    VTKDrawMesh mesh;
    for (const AtlasPoint& p : atlas.surface().positions)
        mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
    for (const AtlasPoint& n : atlas.surface().normals) mesh.normals.insert(mesh.normals.end(), n.begin(), n.end());
    mesh.indices = atlas.surface().indices;
    mesh.colour = {230 / 255.0f, 230 / 255.0f, 230 / 255.0f};
    scene.kept.push_back(std::move(mesh));
    return scene;
}

double renderMilliseconds(const PainAtlas& atlas) {
    const auto start = BenchClock::now();
    const PainAtlas::Projection picture = atlas.render(kView, std::stop_token());
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(picture.pixels.data());
    return seconds * 1e3;
}

}  // namespace

int main() {
    try {
        if (!vtkMeshDrawAvailable())
            throw std::runtime_error("python3-vtk9 is not installed (scripts/setup installs it)");
        const std::string bundle = VARNHOLT_BUNDLE_DIR;
        const AnatomyAtlas catalogue = AnatomyAtlas::decode(fileBytes(bundle + "/bodyparts3d.json"));
        const std::string vertexFile = fileBytes(bundle + "/bodyparts3d.bin");
        const PainAtlas atlas(catalogue, {reinterpret_cast<const std::byte*>(vertexFile.data()), vertexFile.size()});
        const PainAtlas::Projection picture = atlas.render(kView, std::stop_token());

        const ScratchFolder scratch;
        VTKMeshDrawer vtk(vtkScene(atlas, picture), false, scratch.path());
        for (int i = 0; i < kWarmUps; ++i) {
            renderMilliseconds(atlas);
            vtk.repetition();
        }
        std::vector<double> ours, theirs, ratios;
        for (int i = 0; i < kRepetitions; ++i) {
            ours.push_back(renderMilliseconds(atlas));
            theirs.push_back(vtk.repetition() * 1e3);
            ratios.push_back(ours.back() / theirs.back());
        }
        fmt::print("Pain atlas picture \"{}\", {} x {}, of {} triangles, {} repetitions in turn with VTK\n",
                   rawValue(kView), picture.width, picture.height, atlas.surface().indices.size() / 3, kRepetitions);
        fmt::print("  ours: median {:.2f} ms (the fill in bands of rows side by side)\n", median(ours));
        fmt::print("  VTK offscreen Render + WaitForCompletion: median {:.2f} ms\n", median(theirs));
        printResult({"pain atlas render 448x1024, one view", "VTK offscreen render, same mesh", ratios, 0.5});
    } catch (const std::exception& error) {
        fmt::print(stderr, "pain_render_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
