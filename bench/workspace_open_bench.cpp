// Opening a study in the viewer workspace, from open() to the first pane's decoded image:
// the teaching archive that ships with the program (unpacked, scanned and recognised by
// its digest) and a generated folder of 500 single-frame slices. Each run is split into
// the steps the screen can tell apart, and the share of each step is printed as a
// counter (percent of the whole):
//   unpack_pct  open() until the header scan starts (the archive's extraction)
//   scan_pct    the header scan, until its last progress report
//   check_pct   the checks and the teaching-archive digest, until the panes are reset
//   commit_pct  emptying the caches and replacing the study, until the summary status
//   image_pct   decoding the first pane's middle slice
// One workspace serves all runs, so every run after the first replaces a study, as a
// user's second opening does.
#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "support/event_loop_wait.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "workspace/dicom_workspace.h"

using namespace varnholt;

namespace fs = std::filesystem;
using varnholt::DICOMWorkspace;
using Clock = LoopClock;

namespace {

constexpr int kGeneratedSlices = 500;
constexpr auto kTimeout = std::chrono::seconds(120);
constexpr std::array<const char*, 5> kSteps{"unpack_pct", "scan_pct", "check_pct", "commit_pct", "image_pct"};

/// The moments one opening passes, in order; a step that did not happen (a folder is not
/// unpacked) takes the moment of the step before it.
struct Opening {
    Clock::time_point opened, scanStarted, scanEnded, panesReset, committed, imageShown;
};

/// Opens with `start` and runs the event loop until the first pane holds an image of the
/// new study. Throws when the opening fails or takes too long.
Opening openOnce(DICOMWorkspace& workspace, const std::function<void()>& start) {
    Opening moments;
    const QUuid before = workspace.studyGeneration();
    bool scanning = false, scanned = false;
    QObject guard;
    QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &guard, [&] {
        const QString status = workspace.status();
        const auto now = Clock::now();
        if (status == QStringLiteral("Чтение заголовков DICOM…")) {
            moments.scanStarted = now;
            scanning = true;
        } else if (scanning && status.startsWith(QStringLiteral("Проверено "))) {
            moments.scanEnded = now;
        } else if (status.startsWith(QStringLiteral("Исследований: "))) {
            moments.committed = now;
        }
    });
    QObject::connect(&workspace, &DICOMWorkspace::panesChanged, &guard, [&] {
        if (scanning && !scanned) {
            scanned = true;
            moments.panesReset = Clock::now();
        }
    });
    QTimer wake;  // the loop below wakes at least this often to look at the clock
    wake.start(50);

    moments.opened = Clock::now();
    start();
    const auto deadline = moments.opened + kTimeout;
    while (true) {
        const auto& pane = *workspace.panes().front();
        if (workspace.studyGeneration() != before && pane.image()) break;
        if (!workspace.busy() && workspace.studyGeneration() == before)
            throw std::runtime_error("opening failed: " + workspace.status().toStdString() + " " +
                                     workspace.error().value_or(QString()).toStdString());
        if (Clock::now() > deadline) throw std::runtime_error("opening timed out");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    moments.imageShown = Clock::now();
    if (moments.scanStarted == Clock::time_point{}) moments.scanStarted = moments.opened;
    return moments;
}

void measure(benchmark::State& state, const std::function<void(DICOMWorkspace&)>& open) {
    DICOMWorkspace workspace;
    std::array<double, kSteps.size()> totals{};
    double total = 0;
    for (auto _ : state) {
        Opening m;
        try {
            m = openOnce(workspace, [&] { open(workspace); });
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        const std::array<Clock::time_point, kSteps.size() + 1> marks{m.opened,     m.scanStarted, m.scanEnded,
                                                                     m.panesReset, m.committed,   m.imageShown};
        for (std::size_t i = 0; i < kSteps.size(); ++i)
            totals[i] += std::chrono::duration<double>(marks[i + 1] - marks[i]).count();
        const double seconds = std::chrono::duration<double>(m.imageShown - m.opened).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        state.counters[kSteps[i]] = total > 0 ? 100.0 * totals[i] / total : 0.0;
}

void teachingArchive(benchmark::State& state) {
    if (!fs::is_regular_file(shippedLesson())) {
        state.SkipWithError("the teaching archive is not built beside the program");
        return;
    }
    measure(state, [](DICOMWorkspace& workspace) { workspace.openLesson(); });
    state.SetLabel("SPIDER29-DICOM.zip, 26 slices 448 x 402");
}

void generatedFolder(benchmark::State& state, const fs::path* folder) {
    measure(state, [folder](DICOMWorkspace& workspace) { workspace.open({*folder}); });
    state.SetLabel(fmt::format("{} slices 256 x 256", kGeneratedSlices));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    ScratchFolder scratch;
    const fs::path study = scratch.path() / "study-500";
    writeSyntheticSeries(study, kGeneratedSlices, {.rows = 256, .columns = 256}, 1.0);

    benchmark::RegisterBenchmark("open/teaching_archive", teachingArchive)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/generated_500_files", generatedFolder, &study)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
