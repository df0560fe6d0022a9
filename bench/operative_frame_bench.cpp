// The cost of one frame of the operative field: the shipped anatomy (tools/operative-mesh,
// in the built resource bundle) under the field's camera (42° vertical, at (0, 0, 0.56)
// looking at the origin) and its two lights (the key light of 1000 lux turned −22.5° about
// x, the fill light of 20 lumen at (0, 0, 0.2) with radius 1), drawn by the scene view at
// 1280 × 800 with 4× multisampling on the display of $DISPLAY (Mesa llvmpipe under Xvfb
// in CI: run it with tests/ui/run_on_xvfb.sh).
//
// A frame is one paint of the view (its draw into its framebuffer and the resolve of the
// samples, without the window's compositing, which is Qt's), followed by glFinish in the
// view's context, so the time includes all the GPU work. A few frames warm up (uploads, shader compilation); then kFrames frames are timed.
// The last line is the benchmark table's: median, min and max in milliseconds.
#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <vector>

#include <fmt/core.h>

#include "platform/resource_bundle.h"
#include "scene/native_field_asset.h"
#include "scene/scene_view.h"
#include "support/event_loop_wait.h"
#include "support/scene_frames.h"
#include "support/tool_timer.h"

using namespace varnholt;
using namespace varnholt::scene;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSamples = 4;
constexpr int kWarmUpFrames = 5;
constexpr int kFrames = 60;

std::unique_ptr<Entity> operativeField() {
    auto content = std::make_unique<Entity>("content");
    Entity& root = content->addChild(std::make_unique<Entity>("fieldRoot"));
    root.addChild(NativeFieldAsset::load(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR))));

    Entity& key = root.addChild(std::make_unique<Entity>("fieldLight"));
    key.setLight(DirectionalLight{1000, std::nullopt});
    key.transform().rotation = QQuaternion(0.98078525f, -0.19509031f, 0, 0);
    Entity& fill = root.addChild(std::make_unique<Entity>("fillLight"));
    fill.setLight(OmniLight{20, 1});
    fill.transform().translation = {0, 0, 0.2f};

    Entity& camera = content->addChild(std::make_unique<Entity>("previewCamera"));
    camera.setCamera(PerspectiveCamera{42, 0.01f, 10});
    camera.transform().translation = {0, 0, 0.56f};
    camera.transform().rotation = lookAtRotation({0, 0, 0.56f}, {0, 0, 0}, {0, 1, 0});
    return content;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        SceneView view;
        view.setSamples(kSamples);
        view.setClearColor(QColor(0, 0, 0));
        view.setContent(operativeField());
        view.resize(kWidth, kHeight);
        view.show();
        const LoopWait waitFor{std::chrono::seconds(30)};
        waitFor([&view] { return view.windowHandle() && view.windowHandle()->isExposed(); }, "showing the view");

        std::size_t triangles = 0;
        view.content()->walk([&triangles](const Entity& entity) {
            if (entity.model()) triangles += entity.model()->mesh->triangleCount();
        });
        const auto frame = [&view] { return sceneFrameMilliseconds(view); };
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        const std::string renderer = sceneRenderer(view);
        std::vector<double> times;
        for (int i = 0; i < kFrames; ++i) times.push_back(frame());

        const double middle = median(times);
        const auto [least, most] = std::minmax_element(times.begin(), times.end());
        fmt::print("Operative field, {} triangles, {} x {}, {}x multisampling, {} on {}\n", triangles, kWidth, kHeight,
                   kSamples, renderer, QGuiApplication::platformName().toStdString());
        fmt::print("  frame: median {:.2f} ms, min {:.2f} ms, max {:.2f} ms over {} frames\n", middle, *least, *most,
                   kFrames);
        fmt::print("RESULT\toperative field frame {}x{}\tnone\t{:.2f}\t{:.2f}\t{:.2f}\t-\t-\n", kWidth, kHeight, middle,
                   *least, *most);
    } catch (const std::exception& error) {
        fmt::print(stderr, "operative_frame_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
