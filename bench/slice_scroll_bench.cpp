// Scrolling through a series in the viewer's panel grid: one wheel notch on the canvas until
// the canvas has painted the next frame (its display bitmap made for that frame, the text
// overlay over it), on the teaching study that ships with the program and on a generated
// 512 × 512 × 300 CT series, both opened as a user opens them. The widgets run on Qt's
// offscreen platform in a 1000 × 700 window.
//
// Warm: the caches already hold the frames; the scroll runs back and forth over the first
// frames of the series, as many as the smaller cache holds (the bitmap cache, 32 MiB: some
// 30 frames of 512²), after one pass that filled them. Cold: both caches are emptied before
// every notch, so each frame is read from its file, decoded, windowed and drawn. Frames per
// second are 1000 / the median milliseconds per notch; the worst notch is printed beside it.
// Goal: at least 60 frames per second warm at 512².
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "canvas/dicom_canvas.h"
#include "panels/dicom_panel.h"
#include "panels/dicom_panel_grid.h"
#include "platform/tasks/delivery.h"
#include "platform/tasks/serial_queue.h"
#include "support/event_loop_wait.h"
#include "support/offscreen_arguments.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"
#include "workspace/dicom_workspace.h"

using namespace varnholt;

namespace fs = std::filesystem;
using Clock = LoopClock;

namespace {

constexpr int kColumns = 512;
constexpr int kRows = 512;
constexpr int kSlices = 300;
constexpr int kWarmFrames = 24;    // fits the bitmap cache at 512²
constexpr int kWarmNotches = 120;  // back and forth over the warm frames
constexpr int kColdNotches = 40;
constexpr double kGoalFramesPerSecond = 60;
constexpr auto kTimeout = std::chrono::seconds(300);

/// Runs the event loop until a condition holds; throws after the time-out.
const LoopWait waitFor{kTimeout, std::chrono::milliseconds(5)};

/// Notes the frame key the canvas showed at its last paint.
class PaintWatch final : public QObject {
public:
    PaintWatch(DICOMPanel* panel) : panel_(panel) {}
    QString painted;

    bool eventFilter(QObject* watched, QEvent* event) override {
        DICOMCanvas* canvas = panel_->canvas();
        if (event->type() == QEvent::Paint && watched == canvas && canvas->bitmap() && !canvas->reading() &&
            canvas->displayedKey() == panel_->frameKey())
            painted = canvas->displayedKey();
        return false;
    }

private:
    DICOMPanel* panel_;
};

struct Scroll {
    std::vector<double> milliseconds;  // wheel event → painted frame
    std::vector<double> loaded;        // wheel event → the pane holds the frame's image
    std::vector<double> drawn;         // wheel event → the canvas holds its display bitmap
    double framesPerSecond() const { return 1000.0 / median(milliseconds); }
    double worst() const { return *std::max_element(milliseconds.begin(), milliseconds.end()); }
};

class ScrollRun {
public:
    ScrollRun(DICOMWorkspace& workspace, DICOMPanels& grid) : workspace_(workspace), grid_(grid) {}

    /// One notch towards `direction` (+1 next frame, −1 previous), timed into `scroll`
    /// when given: until the pane has the image, the canvas its bitmap, and the frame is painted.
    void notch(int direction, Scroll* scroll = nullptr) {
        DICOMPanel* panel = grid_.panels().front();
        DICOMCanvas* canvas = panel->canvas();
        if (!canvas) throw std::runtime_error("the panel shows no canvas");
        PaintWatch watch(panel);
        canvas->installEventFilter(&watch);
        const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
        const int before = workspace_.pane(0)->index();
        const auto start = Clock::now();
        // A notch down shows the next frame; notches far apart in time (no momentum).
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120 * direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        timestamp_ += 1000;
        wheel.setTimestamp(timestamp_);
        QApplication::sendEvent(canvas, &wheel);
        if (workspace_.pane(0)->index() == before) {
            canvas->removeEventFilter(&watch);
            throw std::runtime_error("a notch did not change the frame");
        }
        const QString wanted = panel->frameKey();
        double loaded = -1, drawn = -1;
        waitFor(
            [&] {
                if (loaded < 0 && !workspace_.pane(0)->loading()) loaded = millisecondsSince(start);
                if (drawn < 0 && canvas->bitmap() && canvas->displayedKey() == wanted) drawn = millisecondsSince(start);
                return watch.painted == wanted;
            },
            "a painted frame");
        const double painted = millisecondsSince(start);
        canvas->removeEventFilter(&watch);
        if (!scroll) return;
        scroll->milliseconds.push_back(painted);
        scroll->loaded.push_back(loaded < 0 ? painted : loaded);
        scroll->drawn.push_back(drawn < 0 ? painted : drawn);
    }

    /// Moves to frame 0 without measuring.
    void rewind() {
        while (workspace_.pane(0)->index() > 0) notch(-1);
    }

private:
    DICOMWorkspace& workspace_;
    DICOMPanels& grid_;
    quint64 timestamp_ = 0;
};

void measure(const std::string& study, const std::function<void(DICOMWorkspace&)>& open) {
    DICOMWorkspace workspace;
    const QUuid before = workspace.studyGeneration();
    open(workspace);
    waitFor([&] { return !workspace.busy(); }, "opening");
    if (workspace.studyGeneration() == before)
        throw std::runtime_error("opening failed: " + workspace.error().value_or(workspace.status()).toStdString());
    workspace.setFullFramesOnly(false);  // every frame of the teaching study too
    DICOMPanels grid(&workspace);
    grid.resize(1000, 700);
    grid.show();
    waitFor(
        [&] {
            DICOMPanel* panel = grid.panels().front();
            return panel->canvas() && panel->canvas()->bitmap() && !panel->canvas()->reading() &&
                   panel->canvas()->displayedKey() == panel->frameKey();
        },
        "the first frame");
    const int frames = static_cast<int>(workspace.pane(0)->frames().size());
    const DICOMImage& image = *workspace.pane(0)->image();

    ScrollRun run(workspace, grid);
    run.rewind();
    // One pass fills the caches, then back and forth over the same frames.
    const int warmFrames = std::min(kWarmFrames, frames);
    for (int i = 1; i < warmFrames; ++i) run.notch(+1);
    Scroll warm;
    int direction = -1;
    for (int i = 0; i < kWarmNotches; ++i) {
        const int index = workspace.pane(0)->index();
        if (index + direction < 0 || index + direction >= warmFrames) direction = -direction;
        run.notch(direction, &warm);
    }

    Scroll cold;
    run.rewind();
    for (int i = 0; i < std::min(kColdNotches, frames - 1); ++i) {
        bool emptied = false;
        workspace.emptyCaches([&] { emptied = true; });
        waitFor([&] { return emptied; }, "emptying the caches");
        run.notch(+1, &cold);
    }

    // The drawing pass alone: the canvas and the overlay over it, repainted at once.
    DICOMPanel* panel = grid.panels().front();
    std::vector<double> paints;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        panel->repaint();
        paints.push_back(millisecondsSince(start));
    }

    fmt::print("{} ({} frames of {} x {}), panel {} x {}:\n", study, frames, image.width, image.height,
               grid.panels().front()->canvas()->width(), grid.panels().front()->canvas()->height());
    const auto line = [](const std::string& name, const Scroll& scroll) {
        fmt::print(
            "  {}: {:.0f} frames/s (median {:.2f} ms, worst {:.2f} ms; image in the pane after {:.2f} ms, "
            "bitmap on the canvas after {:.2f} ms)\n",
            name, scroll.framesPerSecond(), median(scroll.milliseconds), scroll.worst(), median(scroll.loaded),
            median(scroll.drawn));
    };
    line(fmt::format("warm, {} notches over {} frames", warm.milliseconds.size(), warmFrames), warm);
    line(fmt::format("cold, {} notches, caches emptied before each", cold.milliseconds.size()), cold);
    fmt::print("  painting the panel alone: median {:.2f} ms, fastest {:.2f} ms\n", median(paints),
               *std::min_element(paints.begin(), paints.end()));
    if (image.width >= kColumns) {
        fmt::print("  Goal: at least {:.0f} frames/s warm at 512²: {}\n", kGoalFramesPerSecond,
                   warm.framesPerSecond() >= kGoalFramesPerSecond ? "met" : "NOT met");
        printResult({"slice scroll, warm, 512² (budget / frames per second)",
                     fmt::format("{:.0f} frames/s", kGoalFramesPerSecond),
                     {kGoalFramesPerSecond / warm.framesPerSecond()},
                     1.0});
    }
}

/// The floor under every notch: one empty job through a serial queue and back to the UI
/// thread, as the pixel cache and the bitmap cache answer (a notch makes two such trips).
void measureRoundTrip() {
    platform::SerialQueue queue;
    QObject receiver;
    std::vector<double> trips;
    for (int i = 0; i < 200; ++i) {
        bool back = false;
        const auto start = Clock::now();
        auto delivery = std::make_shared<platform::Delivery>(&receiver);
        queue.post([delivery, &back] { delivery->send([&back] { back = true; }); });
        waitFor([&] { return back; }, "a round trip");
        trips.push_back(millisecondsSince(start));
    }
    fmt::print("One empty job to a serial queue and back to the UI thread: median {:.2f} ms, fastest {:.2f} ms\n",
               median(trips), *std::min_element(trips.begin(), trips.end()));
}

}  // namespace

int main(int argc, char** argv) {
    // The widgets are drawn off screen unless a platform is named on the command line.
    OffscreenArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    try {
        measureRoundTrip();
        ScratchFolder scratch;
        if (fs::is_regular_file(shippedLesson()))
            measure("Teaching study (SPIDER29-DICOM.zip)", [](DICOMWorkspace& workspace) { workspace.openLesson(); });
        else
            fmt::print("The teaching archive is not built beside the program: its study is left out\n");

        const fs::path study = scratch.path() / "generated";
        writeSyntheticSeries(study, kSlices, {.rows = kRows, .columns = kColumns}, 1.0);
        measure("Generated CT series", [&](DICOMWorkspace& workspace) { workspace.open({study}); });
    } catch (const std::exception& error) {
        fmt::print(stderr, "slice_scroll_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
