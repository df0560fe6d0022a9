// The atlas beside the study as the field's scene draws it (Mesa llvmpipe under Xvfb):
// landmarks marked where the atlas has them, about the ball's centre, place the atlas by
// the comparison when the field opens, and "Вместе" shows it translucent over the study's
// disc; in "Атлас" the parts are opaque.
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "atlas/atlas_reference_points.h"
#include "field/field_scene_view.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_view_stage.h"
#include "platform/resource_bundle.h"
#include "scene/scene_view.h"

namespace varnholt {
namespace {

using test::FieldViewStage;
using test::FieldViewStageOptions;

const QSize kSceneSize(1000, 700);

/// Three landmarks where the atlas's own lie, moved so that the L5–S1 disc centre is the
/// centre of the ball, where the labelled preparation puts disc 201.
FieldViewStageOptions registeredBall() {
    FieldViewStageOptions options;
    options.preparation = test::labelledPreparation();
    options.registerAtlas = true;
    const AtlasLandmarkPoints atlas = atlasReferencePoints(resourceLocator(test::testBundle()));
    for (const AtlasLandmark landmark : {AtlasLandmark::disc45, AtlasLandmark::disc51, AtlasLandmark::posterior5})
        options.landmarks[landmark] = atlas.at(landmark) + test::kBallCenter;
    return options;
}

int component(const QColor& color, int channel) {
    return channel == 0 ? color.red() : channel == 1 ? color.green() : color.blue();
}

/// The channel in which `b` differs most from `a`.
int mostChanged(const QColor& a, const QColor& b) {
    int most = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(component(b, c) - component(a, c)) > std::abs(component(b, most) - component(a, most))) most = c;
    return most;
}

bool differs(const QColor& a, const QColor& b) {
    const int c = mostChanged(a, b);
    return std::abs(component(b, c) - component(a, c)) > 8;
}

/// How much of a change behind comes through what lies in front: over the pixels where
/// the back changed by 40 or more in a channel and `picked` holds, the median share of
/// that change the front shows in the same channel; and how many pixels there were.
struct Through {
    double median = 0;
    std::size_t pixels = 0;
};

Through through(const QImage& back, const QImage& backChanged, const QImage& front, const QImage& frontChanged,
                const std::function<bool(QPoint)>& picked) {
    std::vector<double> shares;
    for (int y = 0; y < back.height(); y += 2)
        for (int x = 0; x < back.width(); x += 2) {
            const QPoint at(x, y);
            const int c = mostChanged(back.pixelColor(at), backChanged.pixelColor(at));
            const int behind = component(backChanged.pixelColor(at), c) - component(back.pixelColor(at), c);
            if (std::abs(behind) < 40 || !picked(at)) continue;
            shares.push_back(double(component(frontChanged.pixelColor(at), c) - component(front.pixelColor(at), c)) /
                             behind);
        }
    if (shares.empty()) return {};
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return {shares[shares.size() / 2], shares.size()};
}

class FieldOverlayPixels : public ::testing::Test {
public:
    FieldOverlayPixels() : fixture_(registeredBall()), scene_(new FieldSceneView(fixture_.stage(), &window_)) {
        window_.resize(kSceneSize);
        scene_->setGeometry(QRect(QPoint(), kSceneSize));
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    FieldStage& stage() { return fixture_.stage(); }
    QImage frame() { return scene_->sceneView()->grabFramebuffer(); }
    /// The frame of the settings `edit` gives.
    QImage frameWith(const std::function<void(FieldSettings&)>& edit) {
        editSettings(stage(), edit);
        EXPECT_TRUE(fixture_.render());
        return frame();
    }

    FieldViewStage fixture_;
    QWidget window_;
    FieldSceneView* scene_;
};

TEST_F(FieldOverlayPixels, TogetherTheStudysDiscShowsThroughTheAtlasAndTheAtlasAloneHidesWhatLiesBehind) {
    const QImage ground = frame();  // nothing displayed yet
    ASSERT_TRUE(fixture_.open());
    ASSERT_EQ(stage().settings().scope, FieldMode::overlay);
    ASSERT_TRUE(stage().settings().registration);
    for (const FieldLayer& layer : FieldLayer::anatomicSet())
        EXPECT_TRUE(stage().display().visibleParts.contains(layer));
    ASSERT_TRUE(stage().display().visibleParts.contains(FieldLayer::mask(201)));
    stage().setZoom(3);

    // The disc turns orange under review; the atlas parts in front of it, each at 0.42,
    // let part of that change through, and only part.
    std::set<FieldLayer> study;
    for (const FieldLayer& layer : stage().settings().visible)
        if (!layer.isAtlas()) study.insert(layer);
    const QImage together = frame();
    const QImage togetherReviewed = frameWith([](FieldSettings& s) { s.reviewDisc = 201; });
    const QImage studyReviewed = frameWith([&](FieldSettings& s) { s.visible = study; });
    const QImage studyAlone = frameWith([](FieldSettings& s) { s.reviewDisc.reset(); });
    const Through overDisc = through(studyAlone, studyReviewed, together, togetherReviewed, [&](QPoint at) {
        return differs(studyAlone.pixelColor(at), together.pixelColor(at));  // the atlas is drawn there
    });
    EXPECT_GT(overDisc.pixels, 50u);
    EXPECT_GT(overDisc.median, 0.1) << "the atlas hides the disc";
    EXPECT_LT(overDisc.median, 0.9) << "the atlas is not drawn over the disc";

    // In the atlas scope no ground shows through a part.
    stage().chooseMode(FieldMode::atlas);
    ASSERT_TRUE(fixture_.render());
    const QImage atlas = frame();
    scene_->sceneView()->setBackdrop([](QPainter& painter, const QRectF& area) { painter.fillRect(area, Qt::white); });
    const QImage atlasOnWhite = frame();
    QImage white(ground.size(), ground.format());
    white.fill(Qt::white);
    const Through overGround = through(ground, white, atlas, atlasOnWhite, [&](QPoint at) {
        return differs(ground.pixelColor(at), atlas.pixelColor(at));  // a part is drawn there
    });
    EXPECT_GT(overGround.pixels, 1000u);
    EXPECT_LT(overGround.median, 0.05);
}

}  // namespace
}  // namespace varnholt
