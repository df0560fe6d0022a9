// The field's left column on a display, over a real stage on the ball: which controls it
// shows, their ranges and values and which are enabled in each scope and state, and what
// pressing, toggling, picking and sliding them does to the stage.
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "field/field_preview_image.h"
#include "field/field_resolution_picker.h"
#include "field/field_section_column.h"
#include "field/field_slider_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_widget_fixture.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "user_wheel.h"

namespace varnholt {
namespace {

using test::Ball;
using test::BallStage;
using test::press;

// Checks the column in both directions: a change made on the stage has to show in the controls,
// and a press, pick or slide on a control has to arrive in the stage's settings or view. open()
// builds the ball's stage, opens it and shows a column over it, and has to run before a test
// touches either. The table covers visibility, ranges and enabled states through one parameterised
// test, and the single tests after it follow one control or group at a time. Previews arrive later
// than the change that asks for them, so those checks spin until they are there.
const QString kStudyNote = QStringLiteral(
    "Порог показывает поверхность одинакового сигнала. В режиме «По вокселям» радиус задаёт масштаб и охват "
    "среза. Сетка метки показана целиком.");
const QString kAtlasNote = QStringLiteral("МРТ и эталон показаны раздельно. Для совмещения выберите «Вместе».");

/// The column shown beside nothing, over a stage on the ball opened in the study.
class SectionColumnTest : public ::testing::Test {
protected:
    // The accessors below dereference the optionals that this fills. The column is built after the
    // stage it refers to and, declared after ball_, is destroyed before it.
    void open(Ball ball = Ball::plain) {
        ball_.emplace(ball);
        ASSERT_TRUE(ball_->fixture().open());
        column_.emplace(stage());
        column_->resize(FieldSectionColumn::kWidth, 900);
        column_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*column_));
    }

    FieldStage& stage() { return ball_->stage(); }
    FieldSectionColumn& column() { return *column_; }
    const std::optional<DICOMVector>& handedToMPR() const { return ball_->handedToMPR(); }
    void pickPlane(int index) {
        column_->planePicker()->setCurrentIndex(index);
        // QComboBox emits activated when a user picks an item, not on setCurrentIndex(), so the
        // signal is sent by hand.
        emit column_->planePicker()->activated(index);
    }

private:
    std::optional<BallStage> ball_;
    std::optional<FieldSectionColumn> column_;
};

// One state of the stage and what the column shows for it. The offset runs from −depthRange to
// +depthRange; an empty radiusRange leaves the radius limits unchecked.
struct ColumnCase {
    const char* name;
    Ball ball;
    std::function<void(FieldStage&)> arrange;
    bool mriControls;  ///< radius, density and "Срез МРТ"
    double depthRange;
    bool depthEnabled;
    bool mprEnabled;
    std::optional<std::pair<double, double>> radiusRange;
    QString note;
    QString volumeNote;  ///< the volume's first note, in orange; empty: none shown
};

void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }

// In the study the offset reaches as far as the radius: ±54 on opening, ±120 once the radius is
// 120. The radius slider ends at 95 unless the radius itself is larger, hence 15 to 120 in that
// row. The atlas rows have a fixed ±130. In the study either the cut or the section is enough to
// enable the offset; with both off it is disabled.
const ColumnCase kColumnCases[] = {
    {"OpenedStudy", Ball::plain, [](FieldStage&) {}, true, 54, true, true, std::pair(15.0, 95.0), kStudyNote, {}},
    {"AtlasScopeHasNoMRIControls",
     Ball::plain,
     [](FieldStage& s) { s.chooseMode(FieldMode::atlas); },
     false,
     130,
     false,
     true,
     std::nullopt,
     kAtlasNote,
     {}},
    {"AtlasScopeCutMovesTheOffset",
     Ball::plain,
     [](FieldStage& s) {
         s.chooseMode(FieldMode::atlas);
         editSettings(s, [](FieldSettings& f) { f.cut = true; });
     },
     false,
     130,
     true,
     true,
     std::nullopt,
     kAtlasNote,
     {}},
    {"LargeRadiusWidensItsRange",
     Ball::plain,
     [](FieldStage& s) { editSettings(s, [](FieldSettings& f) { f.radius = 120; }); },
     true,
     120,
     true,
     true,
     std::pair(15.0, 120.0),
     kStudyNote,
     {}},
    {"OffsetWaitsForCutOrSection",
     Ball::plain,
     [](FieldStage& s) {
         editSettings(s, [](FieldSettings& f) {
             f.cut = false;
             f.slice = false;
         });
     },
     true,
     54,
     false,
     true,
     std::pair(15.0, 95.0),
     kStudyNote,
     {}},
    {"SectionAloneMovesTheOffset",
     Ball::plain,
     [](FieldStage& s) { editSettings(s, [](FieldSettings& f) { f.cut = false; }); },
     true,
     54,
     true,
     true,
     std::pair(15.0, 95.0),
     kStudyNote,
     {}},
    {"CentreOutsideTheVolumeCannotOpenMPR",
     Ball::plain,
     [](FieldStage& s) { editSettings(s, [](FieldSettings& f) {
                             f.center = f.center + DICOMVector{0, 0, 30};
                         }); },
     true,
     54,
     true,
     false,
     std::pair(15.0, 95.0),
     kStudyNote,
     {}},
    {"NotedVolumeShowsItsFirstNote", Ball::noted, [](FieldStage&) {}, true, 54, true, true, std::pair(15.0, 95.0),
     kStudyNote, QString::fromUtf8(test::kBallFirstNote)},
};

class SectionColumnRules : public SectionColumnTest, public ::testing::WithParamInterface<ColumnCase> {};

// The arrangement runs after the column is shown, so the checks also prove that it follows later
// changes of the stage and not just the state it was built with.
TEST_P(SectionColumnRules, ShownEnabledAndRanged) {
    const ColumnCase& c = GetParam();
    open(c.ball);
    c.arrange(stage());
    FieldSectionColumn& col = column();
    EXPECT_EQ(col.radiusRow()->isVisible(), c.mriControls);
    EXPECT_EQ(col.resolutionPicker()->isVisible(), c.mriControls);
    EXPECT_EQ(col.sliceToggle()->isVisible(), c.mriControls);
    EXPECT_TRUE(col.cutToggle()->isVisible());
    EXPECT_EQ(col.sliceToggle()->isChecked(), stage().settings().slice);
    EXPECT_EQ(col.cutToggle()->isChecked(), stage().settings().cut);
    EXPECT_EQ(col.depthRow()->minimum(), -c.depthRange);
    EXPECT_EQ(col.depthRow()->maximum(), c.depthRange);
    EXPECT_EQ(col.depthRow()->isEnabled(), c.depthEnabled);
    EXPECT_EQ(col.mprButton()->isEnabled(), c.mprEnabled);
    // In the atlas rows the radius control is hidden, so its limits are not compared.
    if (c.radiusRange) {
        EXPECT_EQ(col.radiusRow()->minimum(), c.radiusRange->first);
        EXPECT_EQ(col.radiusRow()->maximum(), c.radiusRange->second);
    }
    EXPECT_EQ(col.note()->text(), c.note);
    // The plain ball has no teaching mask, so no target.
    EXPECT_FALSE(col.lowerDiscButton()->isVisible());
    EXPECT_TRUE(col.crosshairButton()->isEnabled());
    EXPECT_EQ(col.volumeSize()->text(), QStringLiteral("24 × 24 × 24 вокс."));
    EXPECT_EQ(col.volumeNote()->isVisible(), !c.volumeNote.isEmpty());
    if (!c.volumeNote.isEmpty()) {
        EXPECT_EQ(col.volumeNote()->text(), c.volumeNote);
        EXPECT_EQ(col.volumeNote()->palette().color(QPalette::WindowText), CorvasseTheme::orange());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SectionColumnRules, ::testing::ValuesIn(kColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionColumnTest, SlidersShowTheirValuesInTheLocale) {
    open();
    EXPECT_EQ(column().radiusRow()->valueText(), QStringLiteral("54 мм"));
    editSettings(stage(), [](FieldSettings& s) { s.depth = -12.5; });
    EXPECT_EQ(column().depthRow()->valueText(), QStringLiteral("-12,5 мм"));
    // The slider counts in hundredths of a millimetre: 3050 is 30.5 mm, and 1500 below is 15 mm.
    column().radiusRow()->slider()->setValue(3050);
    EXPECT_EQ(stage().settings().radius, 30.5);
    EXPECT_EQ(column().radiusRow()->valueText(), QStringLiteral("30,5 мм"));
    // An offset inside the smaller radius stays as it was.
    EXPECT_EQ(stage().settings().depth, -12.5);
    // The smallest radius, 15 mm, pulls an offset beyond it onto its edge.
    editSettings(stage(), [](FieldSettings& s) { s.depth = -25; });
    column().radiusRow()->slider()->setValue(1500);
    EXPECT_EQ(stage().settings().radius, 15);
    EXPECT_EQ(stage().settings().depth, -15);
    EXPECT_EQ(column().depthRow()->valueText(), QStringLiteral("-15 мм"));
    // The offset's range has shrunk with the radius, so the slider's end now stands for 15 and not
    // for the earlier 30.5.
    column().depthRow()->slider()->setValue(column().depthRow()->slider()->maximum());
    EXPECT_EQ(stage().settings().depth, 15);
}

TEST_F(SectionColumnTest, AWheelOverAControlScrollsTheColumnUntilTheControlHasTheFocus) {
    open();
    // At this height the content no longer fits, which gives the scroll bar a range to move in.
    column().resize(FieldSectionColumn::kWidth, 300);
    column().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&column()));
    // The focus the window's activation gave its first control goes, as a click elsewhere takes it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QScrollBar& bar = *column().verticalScrollBar();
    ASSERT_TRUE(test::spinUntil([&] { return bar.maximum() > 0; }, 2000));
    const FieldSettings settings = stage().settings();
    const struct {
        const char* name;
        QWidget* control;
    } cases[] = {{"radius", column().radiusRow()->slider()},
                 {"offset", column().depthRow()->slider()},
                 {"plane", column().planePicker()}};
    for (const auto& c : cases) {
        // Starting from the middle leaves room to scroll down in each pass, whatever the pass
        // before did.
        bar.setValue(bar.maximum() / 2);
        test::userWheel(c.control, {0, -120});
        EXPECT_GT(bar.value(), bar.maximum() / 2) << c.name;
        EXPECT_EQ(stage().settings(), settings) << c.name;
        // The wheel must not give the control the focus either, or a second notch would change its
        // value instead of scrolling.
        EXPECT_FALSE(c.control->hasFocus()) << c.name;
    }
    // A control the user has clicked or tabbed into takes the wheel.
    column().radiusRow()->slider()->setFocus();
    ASSERT_TRUE(column().radiusRow()->slider()->hasFocus());
    test::userWheel(column().radiusRow()->slider(), {0, -120});
    EXPECT_NE(stage().settings().radius, settings.radius);
}

// The pressed segment has to change the grid on the stage and then take over the highlight from
// the one before.
TEST_F(SectionColumnTest, DensitySegmentsChooseTheGrid) {
    open();
    FieldResolutionPicker& picker = *column().resolutionPicker();
    EXPECT_TRUE(picker.segment(1)->prominent());
    EXPECT_EQ(picker.toolTip(), QStringLiteral("Плотность сетки реконструкции"));
    press(picker.segment(2));
    EXPECT_EQ(stage().settings().resolution, 80);
    EXPECT_TRUE(picker.segment(2)->prominent());
    EXPECT_FALSE(picker.segment(1)->prominent());
    press(picker.segment(0));
    EXPECT_EQ(stage().settings().resolution, 32);
}

// Picking a plane changes the section in both actions, but turns the view in the cut action alone,
// so the first pick must leave the rotation as it was. Facing the axial section is a turn of +π/2
// about x. A quaternion holds half the angle, so x = sin(π/4) and w = cos(π/4), both √0.5, in the
// order x, y, z, w.
TEST_F(SectionColumnTest, PlanePickerFacesTheNewSectionOnlyInTheCutAction) {
    open();
    QComboBox& picker = *column().planePicker();
    ASSERT_EQ(picker.count(), 3);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("Аксиальная"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("Фронтальная"));
    EXPECT_EQ(picker.itemText(2), QStringLiteral("Сагиттальная"));
    EXPECT_EQ(picker.currentIndex(), 2);  // the opening section

    const FieldQuaternion before = stage().view().rotation;
    pickPlane(1);
    EXPECT_EQ(stage().settings().plane, DICOMPlane::coronal);
    EXPECT_EQ(stage().view().rotation, before);

    stage().chooseAction(FieldAction::cut);
    pickPlane(0);
    EXPECT_EQ(stage().settings().plane, DICOMPlane::axial);
    // The axial basis (1, 0, 0), (0, 0, −1), (0, 1, 0) is R_x(−π/2); facing it is its inverse.
    test::expectNear(stage().view().rotation, {std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)});
    EXPECT_EQ(picker.currentIndex(), 0);
}

TEST_F(SectionColumnTest, TogglesAndSectionButtons) {
    open();
    press(column().sliceToggle());
    EXPECT_FALSE(stage().settings().slice);
    press(column().cutToggle());
    EXPECT_FALSE(stage().settings().cut);
    // The section was switched off first, so with the cut gone too nothing is left for the offset
    // to move.
    EXPECT_FALSE(column().depthRow()->isEnabled());
    press(column().cutToggle());
    EXPECT_TRUE(stage().settings().cut);

    editSettings(stage(), [](FieldSettings& s) { s.depth = 20; });
    press(column().centreButton());
    EXPECT_EQ(stage().settings().depth, 0);

    // Showing the whole volume keeps the probe action but leaves the cut action for rotate, so the
    // button is pressed once from each.
    stage().chooseAction(FieldAction::probe);
    press(column().wholeVolumeButton());
    EXPECT_FALSE(stage().settings().cut);
    EXPECT_FALSE(stage().settings().slice);
    EXPECT_EQ(stage().view().action, FieldAction::probe);
    stage().chooseAction(FieldAction::cut);
    press(column().wholeVolumeButton());
    EXPECT_EQ(stage().view().action, FieldAction::rotate);
}

// The MPR button hands over the centre as it now stands, 4 beyond the ball's along x. The
// crosshair button goes the other way: it leaves the atlas for the study and puts the centre back
// on the ball's, dropping that shift.
TEST_F(SectionColumnTest, CentreButtonsAndTheWayBackToMPR) {
    open();
    editSettings(stage(), [](FieldSettings& s) { s.center = s.center + DICOMVector{4, 0, 0}; });
    press(column().mprButton());
    ASSERT_TRUE(handedToMPR());
    EXPECT_EQ(*handedToMPR(), test::kBallCenter + DICOMVector(4, 0, 0));
    stage().chooseMode(FieldMode::atlas);
    press(column().crosshairButton());
    EXPECT_EQ(stage().settings().scope, FieldMode::study);
    EXPECT_EQ(stage().settings().center, test::kBallCenter);
}

TEST_F(SectionColumnTest, PreviewOfTheCentreWithItsMark) {
    open();
    // Shown, and laid out at the height the image asks for.
    const FieldPreviewImage& preview = *column().preview();
    // The image and the layout that follows it come at different moments, so both are awaited; the
    // height alone could still be that of an empty panel.
    ASSERT_TRUE(test::spinUntil([&] { return preview.hasPreview() && preview.height() > 100; }));
    EXPECT_LE(preview.height(), FieldPreviewImage::kMaximumHeight);
    const std::optional<QPointF> mark = preview.markCentre();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(QRectF(preview.rect()).contains(*mark));
    // The mark stands on the ball's centre, the middle of the slice's brightest pixels, in
    // the image fitted into the panel.
    const QImage& image = stage().preview()->image;
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, qGray(image.pixel(x, y)));
    QPointF middle;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) == brightest) {
                // The half points to the middle of a pixel, so the average is a position in the
                // image and not an index.
                middle += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
    middle /= count;
    // Keeping the aspect ratio leaves bars on two sides: a square image of 24 pixels in a panel of
    // 240 × 200 would become 200 × 200, start 20 points from the left and have a scale of 200 / 24
    // ≈ 8.3.
    QRectF fitted(QPointF(), QSizeF(image.size()).scaled(QSizeF(preview.size()), Qt::KeepAspectRatio));
    fitted.moveCenter(QRectF(preview.rect()).center());
    const double scale = fitted.width() / image.width();
    // The tolerance is one image pixel as drawn in the panel.
    EXPECT_NEAR(mark->x(), fitted.left() + middle.x() * scale, scale);
    EXPECT_NEAR(mark->y(), fitted.top() + middle.y() * scale, scale);
    // A new centre drops the old preview until its own arrives.
    editSettings(stage(), [](FieldSettings& s) { s.center = s.center + DICOMVector{0, 0, 3}; });
    // Checked straight after the edit, before events run, so no new preview can have arrived yet.
    EXPECT_FALSE(column().preview()->hasPreview());
    EXPECT_TRUE(test::spinUntil([&] { return column().preview()->hasPreview(); }));
}

// One press sets the centre, radius, visible layers and zoom together. The labelled ball is needed
// because the button stays hidden without a target.
TEST_F(SectionColumnTest, LowerDiscButtonFocusesTheTargetOfTheTeachingMask) {
    open(Ball::labelled);
    CorvasseButton& lower = *column().lowerDiscButton();
    ASSERT_TRUE(lower.isVisible());
    EXPECT_TRUE(lower.prominent());
    press(&lower);
    const FieldSettings& settings = stage().settings();
    EXPECT_EQ(settings.center, stage().prep()->target);
    EXPECT_EQ(settings.radius, 42);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(settings.visible, (std::set{FieldLayer::mask(1), FieldLayer::mask(201), FieldLayer::mask(202)}));
    EXPECT_EQ(stage().view().zoom, 1.08);
    EXPECT_EQ(column().radiusRow()->valueText(), QStringLiteral("42 мм"));
}

}  // namespace
}  // namespace varnholt
