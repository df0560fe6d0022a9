// The cost of one lightbox page: from the page being asked for (the page button) until
// every tile of it is made and the grid is drawn, on the teaching study that ships with
// the program and on a generated 512 × 512 × 300 CT series, both opened as a user opens
// them. A page holds at most 4 × 4 = 16 tiles; 24 tiles (the teaching study's full
// slices) are measured as the two pages that hold them, one after the other.
//
// Cold: both image caches are emptied before each page, so every frame is decoded by the
// codec worker. Warm: the page was shown just before, so its frames come from the
// decoded-pixel cache and only the tiles are made and drawn again. Median and worst of
// each; goal: a page under 100 ms on 512 × 512 × 300.
//
// The lightbox is the program's own widget on Qt's offscreen platform.
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "panels/dicom_lightbox.h"
#include "support/event_loop_wait.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"
#include "workspace/dicom_workspace.h"

using namespace varnholt;

namespace fs = std::filesystem;
using Clock = LoopClock;

namespace {

constexpr int kSlices = 300;
constexpr int kSide = 4;
constexpr int kPagesMeasured = 8;
constexpr double kGoalMilliseconds = 100;
constexpr auto kTimeout = std::chrono::seconds(120);

/// Runs the event loop until a condition holds; throws after the time-out.
const LoopWait waitFor{kTimeout, std::chrono::milliseconds(20)};

void emptyCaches(DICOMWorkspace& workspace) {
    bool emptied = false;
    workspace.emptyCaches([&] { emptied = true; });
    waitFor([&] { return emptied; }, "emptying the caches");
}

/// Shows the page `delta` pages away and waits until all its tiles are in and drawn.
double showPage(DICOMLightbox& lightbox, int delta, std::size_t* tiles) {
    const auto start = Clock::now();
    lightbox.browse(delta);
    const DICOMLightboxPage page = lightbox.state().request;
    const std::size_t expected =
        static_cast<std::size_t>(std::max(0, std::min(page.first + page.side * page.side, page.count) - page.first));
    waitFor([&] { return lightbox.tiles().size() + lightbox.failures().size() == expected; }, "a page");
    if (!lightbox.failures().empty()) throw std::runtime_error("a frame of the page could not be shown");
    QImage drawn(lightbox.grid()->size(), QImage::Format_RGB32);
    lightbox.grid()->render(&drawn);
    if (tiles) *tiles = expected;
    return millisecondsSince(start);
}

struct Summary {
    double median = 0;
    double worst = 0;
};

Summary summary(const std::vector<double>& values) {
    return {median(values), *std::max_element(values.begin(), values.end())};
}

void measure(const std::string& study, const std::function<void(DICOMWorkspace&)>& open, bool goal) {
    DICOMWorkspace workspace;
    const QUuid before = workspace.studyGeneration();
    open(workspace);
    waitFor([&] { return !workspace.busy(); }, "opening");
    if (workspace.studyGeneration() == before)
        throw std::runtime_error("opening failed: " + workspace.error().value_or(workspace.status()).toStdString());
    const DICOMPaneRef pane = workspace.pane(0);
    workspace.setActiveFrame(workspace.frameRange(*pane).lower);
    waitFor([&] { return !pane->loading() && pane->image(); }, "the first image");
    workspace.setLightbox(kSide);

    DICOMLightbox lightbox(&workspace);
    lightbox.resize(1280, 800);
    lightbox.show();
    const int pages = std::min(lightbox.state().pages, kPagesMeasured);
    std::vector<double> cold, warm;
    std::size_t tiles = 0;
    for (int page = 0; page < pages; ++page) {
        emptyCaches(workspace);
        cold.push_back(showPage(lightbox, page == 0 ? 0 : 1, &tiles));
        showPage(lightbox, -1, nullptr);  // the frames of the page before are still decoded
        warm.push_back(showPage(lightbox, +1, nullptr));
    }
    // Twenty-four tiles: the first two pages, cold, one after the other.
    lightbox.browse(-pages);
    emptyCaches(workspace);
    std::size_t first = 0, second = 0;
    const double twoPages = showPage(lightbox, 0, &first) + showPage(lightbox, +1, &second);

    const Summary c = summary(cold), w = summary(warm);
    const int width = pane->image() ? pane->image()->width : 0;
    const int height = pane->image() ? pane->image()->height : 0;
    fmt::print("{} ({} frames of {} x {}), pages of {} x {} tiles, {} pages:\n", study, pane->frames().size(), width,
               height, kSide, kSide, pages);
    fmt::print("  cold page (frames decoded): median {:.1f} ms, worst {:.1f} ms\n", c.median, c.worst);
    fmt::print("  warm page (frames cached):  median {:.1f} ms, worst {:.1f} ms\n", w.median, w.worst);
    fmt::print("  {} tiles on the first two pages, cold: {:.1f} ms\n", first + second, twoPages);
    if (goal) {
        fmt::print("  Goal: a page under {:.0f} ms (worst cold page): {}\n", kGoalMilliseconds,
                   c.worst < kGoalMilliseconds ? "met" : "NOT met");
        printResult({fmt::format("lightbox cold page, worst ({})", study),
                     fmt::format("{:.0f} ms budget", kGoalMilliseconds),
                     {c.worst / kGoalMilliseconds},
                     1.0});
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.push_back(platform);
    arguments.push_back(offscreen);
    int count = static_cast<int>(arguments.size());
    QApplication application(count, arguments.data());
    try {
        if (fs::is_regular_file(shippedLesson()))
            measure(
                "Teaching study (SPIDER29-DICOM.zip)", [](DICOMWorkspace& workspace) { workspace.openLesson(); },
                false);
        else
            fmt::print("The teaching archive is not built beside the program: its study is left out\n");

        ScratchFolder scratch;
        const fs::path study = scratch.path() / "generated";
        writeSyntheticSeries(study, kSlices, {.rows = 512, .columns = 512}, 1.0);
        measure(
            "Generated CT series", [&](DICOMWorkspace& workspace) { workspace.open({study}); }, true);
    } catch (const std::exception& error) {
        fmt::print(stderr, "lightbox_page_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
