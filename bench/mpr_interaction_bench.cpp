// The MPR interaction loop of the viewer workspace: one crosshair move (an MPR plane
// dragged along its slice path with movePlane) until the three reslices the panes show
// are installed (imageRevision raised), on the teaching study that ships with the program
// and on a generated 512 × 512 × 300 CT series (0.5 mm pixels, 1 mm slices), both opened
// as a user opens them. The render's quiet period (0.08 s, by design: a drag renders once
// per pause) is left out by a render clock that wakes at once, so each latency is the
// move, the background reslicing at 384 px and the install on the UI thread.
//
// Beside it, in the same run and for the same moves: the reslicing alone (renderImages,
// what the render task computes in the background), and vtkImageReslice of Debian's
// python3-vtk9 doing the same three planes per move (the same voxels, the same sampling
// points, trilinear, VTK's default threads), with three reslicers made once and re-aimed
// for every move. Median and worst latency of each; goal: under 80 ms per move on
// 512 × 512 × 300.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "support/event_loop_wait.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"
#include "support/vtk_reslice.h"
#include "workspace/dicom_render_request.h"
#include "workspace/dicom_workspace.h"

using namespace varnholt;

namespace fs = std::filesystem;
using Clock = LoopClock;

namespace {

constexpr int kColumns = 512;
constexpr int kRows = 512;
constexpr int kSlices = 300;
constexpr int kMoves = 60;
constexpr double kGoalMilliseconds = 80;
constexpr auto kTimeout = std::chrono::seconds(300);

/// Runs the event loop until a condition holds; throws after the time-out.
const LoopWait waitFor{kTimeout, std::chrono::milliseconds(20)};

struct Latencies {
    double median = 0;
    double worst = 0;
};

Latencies summary(const std::vector<double>& milliseconds) {
    if (milliseconds.empty()) return {};
    return {median(milliseconds), *std::max_element(milliseconds.begin(), milliseconds.end())};
}

/// The plane and the fraction of its path of move i: the planes in turn, each dragged
/// across the middle half of its path.
std::pair<DICOMPlane, double> move(int i) {
    return {kAllDICOMPlanes[static_cast<size_t>(i % 3)], 0.25 + 0.5 * i / (kMoves - 1)};
}

/// The VTK case that samples the pixels of one of our reslices.
VTKResliceCase vtkCase(const DICOMVolume& volume, const DICOMReslice& ours) {
    return {.threads = 0,
            .width = ours.image.width,
            .height = ours.image.height,
            .start = volume.voxel(ours.origin),
            .perColumn = volume.voxelDisplacement(ours.u * ours.step),
            .perRow = volume.voxelDisplacement(ours.v * ours.step),
            .output = {}};
}

void report(const std::string& study, const DICOMVolume& volume, const Latencies& loop, const Latencies& compute,
            const std::optional<Latencies>& vtk, const std::string& vtkNote, bool goal) {
    fmt::print("{} ({} x {} x {}), {} moves, three reslices of {} px each:\n", study, volume.dimensions[0],
               volume.dimensions[1], volume.dimensions[2], kMoves, resliceResolution(false));
    fmt::print("  workspace move -> reslices installed: median {:.1f} ms, worst {:.1f} ms\n", loop.median, loop.worst);
    fmt::print("  reslicing alone (renderImages):       median {:.1f} ms, worst {:.1f} ms\n", compute.median,
               compute.worst);
    if (vtk)
        fmt::print("  vtkImageReslice, same three planes:   median {:.1f} ms, worst {:.1f} ms\n", vtk->median,
                   vtk->worst);
    else
        fmt::print("  {}\n", vtkNote);
    if (goal)
        fmt::print("  Goal: under {:.0f} ms per move (worst): {}\n", kGoalMilliseconds,
                   loop.worst < kGoalMilliseconds ? "met" : "NOT met");
}

/// Opens a study in a fresh workspace, enters MPR and measures the moves.
void measure(const std::string& study, const std::function<void(DICOMWorkspace&)>& open, const fs::path& scratch,
             bool goal) {
    DICOMWorkspace workspace;
    // No quiet period: the render starts as soon as it is asked for.
    workspace.setRenderClock(DICOMCineClock{[] { return Clock::now(); },
                                            [](Clock::time_point, QObject*, DICOMCineClock::Wake wake) { wake(); }});
    const QUuid before = workspace.studyGeneration();
    open(workspace);
    waitFor([&] { return !workspace.busy(); }, "opening");
    if (workspace.studyGeneration() == before)
        throw std::runtime_error("opening failed: " + workspace.error().value_or(workspace.status()).toStdString());
    workspace.chooseMode(DICOMViewMode::mpr);
    waitFor([&] { return workspace.imageRevision() > 0 || workspace.volumeError(); }, "the first MPR render");
    if (workspace.volumeError()) throw std::runtime_error(workspace.volumeError()->toStdString());
    const DICOMVolume volume = *workspace.volume();

    std::vector<double> loop, compute;
    std::vector<DICOMVector> crosshairs;
    std::vector<std::vector<VTKResliceCase>> vtkMoves;
    for (int i = 0; i < kMoves; ++i) {
        const auto [plane, fraction] = move(i);
        const int revision = workspace.imageRevision();
        const auto start = Clock::now();
        workspace.movePlane(plane, fraction);
        waitFor([&] { return workspace.imageRevision() > revision || workspace.volumeError(); }, "a move");
        loop.push_back(millisecondsSince(start));
        if (workspace.volumeError()) throw std::runtime_error(workspace.volumeError()->toStdString());
        crosshairs.push_back(workspace.crosshair());
        std::vector<VTKResliceCase> cases;
        for (const DICOMPlane each : kAllDICOMPlanes) cases.push_back(vtkCase(volume, workspace.reslices().at(each)));
        vtkMoves.push_back(std::move(cases));
    }
    for (const DICOMVector& crosshair : crosshairs) {
        const DICOMRenderRequest request{
            .volume = volume, .mode = DICOMViewMode::mpr, .view = {.crosshair = crosshair}};
        const auto start = Clock::now();
        const DICOMRenderResult result = renderImages(request, {});
        compute.push_back(millisecondsSince(start));
    }

    std::optional<Latencies> vtk;
    std::string vtkNote;
    if (!vtkResliceAvailable()) {
        vtkNote = "python3-vtk9 is not installed (scripts/setup installs it): no vtkImageReslice comparison";
    } else {
        const fs::path raw = scratch / "volume.f32";
        writeRawVolume(raw, *volume.values);
        std::vector<double> seconds;
        for (const VTKResliceTime& time : vtkMoveTimes(raw, volume.dimensions, vtkMoves, scratch))
            seconds.push_back(time.seconds * 1e3);
        fs::remove(raw);
        vtk = summary(seconds);
    }
    report(study, volume, summary(loop), summary(compute), vtk, vtkNote, goal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        ScratchFolder scratch;
        if (fs::is_regular_file(shippedLesson()))
            measure(
                "Teaching study (SPIDER29-DICOM.zip)", [](DICOMWorkspace& workspace) { workspace.openLesson(); },
                scratch.path(), false);
        else
            fmt::print("The teaching archive is not built beside the program: its study is left out\n");

        const fs::path study = scratch.path() / "generated";
        writeSyntheticSeries(study, kSlices, {.rows = kRows, .columns = kColumns}, 1.0);
        measure(
            fmt::format("Generated CT series"), [&](DICOMWorkspace& workspace) { workspace.open({study}); },
            scratch.path(), true);
    } catch (const std::exception& error) {
        fmt::print(stderr, "mpr_interaction_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
