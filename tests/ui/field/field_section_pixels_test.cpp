// The section as the field's scene draws it (Mesa llvmpipe under Xvfb), seen from the
// camera facing it: a volume bright in one quarter of the plane and mid-grey in the
// rest, smaller than the section, shows its bright quarter where the plane's +u (right)
// and +v (up) put it, the grey where the other quarters are, and the field's ground
// wherever the section reaches beyond the volume.
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/reconstruction/field_volumes.h"
#include "field/field_scene_fixtures.h"
#include "field/field_scene_values.h"
#include "field/field_scene_view.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_view_stage.h"
#include "scene/scene_camera.h"
#include "scene/scene_draw_list.h"
#include "scene/scene_view.h"

namespace varnholt {
namespace {

using test::FieldViewStage;
using test::FieldViewStageOptions;

const QSize kSceneSize(1000, 700);
/// Wider than the volume, which reaches 12 mm from the centre.
constexpr double kSectionRadius = 30;
constexpr float kBright = 100, kGrey = 30;  // under the stage's window 50 / 100: white and grey

/// A plane and the patient directions that must appear to the right and upwards while
/// the camera faces it.
struct SectionCase {
    const char* name;
    DICOMPlane plane;
    DICOMVector right, up;
};

void PrintTo(const SectionCase& c, std::ostream* out) { *out << c.name; }

const SectionCase kSectionCases[] = {
    {"AxialFromAboveWithTheFrontUp", DICOMPlane::axial, {-1, 0, 0}, {0, -1, 0}},
    {"CoronalFromBehindWithTheHeadUp", DICOMPlane::coronal, {-1, 0, 0}, {0, 0, 1}},
    {"SagittalFromTheRightWithTheFrontToTheRight", DICOMPlane::sagittal, {0, -1, 0}, {0, 0, 1}},
};

/// 24³ voxels of 1 mm about the stage's centre (12, 12, 12): bright where a point lies
/// both rightwards and upwards of the centre, grey elsewhere.
DICOMVolume quarterVolume(const SectionCase& c) {
    DICOMVolume volume = fieldVolume(24, 24, 24, [&](int x, int y, int z) {
        const DICOMVector offset = DICOMVector(x, y, z) - test::kBallCenter;
        return offset.dot(c.right) > 0 && offset.dot(c.up) > 0 ? kBright : kGrey;
    });
    volume.units = "у.е.";
    return volume;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

FieldViewStageOptions options(const SectionCase& c) {
    FieldViewStageOptions options;
    options.volume = quarterVolume(c);
    return options;
}

class FieldSectionPixels : public ::testing::TestWithParam<SectionCase> {
public:
    FieldSectionPixels() : fixture_(options(GetParam())), scene_(new FieldSceneView(fixture_.stage(), &window_)) {
        window_.resize(kSceneSize);
        scene_->setGeometry(QRect(QPoint(), kSceneSize));
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    FieldStage& stage() { return fixture_.stage(); }
    QImage frame() { return scene_->sceneView()->grabFramebuffer(); }
    /// The frame's pixel where the section point `along` (patient mm from the centre) is drawn.
    QColor at(const QImage& frame, const DICOMVector& along) {
        const scene::Entity& content = stage().rig().content();
        const std::optional<scene::PlacedCamera> camera = scene::findCamera(content);
        const QVector3D world = stage().rig().root().worldMatrix().map(scenePoint(fieldDirection(along)));
        const QPointF point =
            scene::projectToView(camera->world, camera->camera, QSizeF(scene_->sceneView()->size()), world);
        return frame.pixelColor((point * frame.devicePixelRatio()).toPoint());
    }

    FieldViewStage fixture_;
    QWidget window_;
    FieldSceneView* scene_;
};

TEST_P(FieldSectionPixels, TheBrightQuarterLiesRightAndUpAndTheVolumesOutsideIsLeftOpen) {
    const SectionCase& c = GetParam();
    const QImage ground = frame();  // nothing displayed yet
    ASSERT_TRUE(fixture_.prepare());
    editSettings(stage(), [&](FieldSettings& s) {
        s.scope = FieldMode::study;
        s.visible = {};
        s.plane = c.plane;
        s.radius = kSectionRadius;
        s.depth = 0;
        s.slice = true;
        s.cut = false;
    });
    stage().faceSection();
    ASSERT_TRUE(fixture_.render());
    const QImage shown = frame();

    const DICOMVector r = c.right * 6, u = c.up * 6;
    const QColor white = at(shown, r + u);
    EXPECT_GT(std::min({white.red(), white.green(), white.blue()}), 200) << "right and up";
    for (const DICOMVector& elsewhere : {u - r, r - u, r * -1 - u}) {
        const QColor grey = at(shown, elsewhere);
        SCOPED_TRACE(grey.name().toStdString());
        EXPECT_TRUE(grey.red() > 40 && grey.red() < 120);
        EXPECT_TRUE(near(grey, QColor(grey.red(), grey.red(), grey.red()), 3)) << "a grey";
    }
    // 20 mm out: inside the section, outside the volume.
    const DICOMVector far = c.right * 20, high = c.up * 20;
    for (const DICOMVector& outside : {far, far * -1, high, high * -1, far + high, far - high, high - far}) {
        SCOPED_TRACE(testing::Message() << outside.x << " " << outside.y << " " << outside.z);
        const QColor hole = at(shown, outside);
        EXPECT_TRUE(near(hole, at(ground, outside), 2)) << hole.name().toStdString() << " is not the ground";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FieldSectionPixels, ::testing::ValuesIn(kSectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
