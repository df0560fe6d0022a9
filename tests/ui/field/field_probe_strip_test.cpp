// The probe strip on a display, over a real stage on the ball: what it shows in the atlas
// scope and in the study, the depth slider's range, the read-out inside and outside the
// MRI (with and without a unit) with the buttons that hand the tip on, the mask label
// under the tip, and the instrument picker.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "field/field_probe_strip.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_widget_fixture.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "user_wheel.h"
#include "user_wheel.h"

namespace varnholt {
namespace {

using test::Ball;
using test::BallStage;
using test::press;

class ProbeStripTest : public ::testing::Test {
public:
    void open(Ball ball = Ball::plain) {
        ball_.emplace(ball);
        ASSERT_TRUE(ball_->fixture().open());
        stage().chooseAction(FieldAction::probe);
        strip_.emplace(stage());
        strip_->resize(1000, strip_->sizeHint().height());
        strip_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*strip_));
    }

    FieldStage& stage() { return ball_->stage(); }
    FieldProbeStrip& strip() { return *strip_; }
    const std::optional<DICOMVector>& handedToMPR() const { return ball_->handedToMPR(); }
    void moveTip(FieldVector cursor) {
        editView(stage(), [cursor](FieldViewState& view) { view.cursor = cursor; });
    }

private:
    std::optional<BallStage> ball_;
    std::optional<FieldProbeStrip> strip_;
};

struct StripCase {
    const char* name;
    Ball ball;
    std::function<void(ProbeStripTest&)> arrange;
    bool studyButtons;  ///< "Поле у кончика" and "В MPR" shown
    bool handsOn;       ///< … and enabled
    double depthRange;
    QString readout;
    QColor readoutColour;
    QString tipLabel;  ///< the mask label under the tip, in mint; empty: none shown
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

const QString kCentreReadout = QStringLiteral("LPS 12,0 / 12,0 / 12,0 мм  ·  Сигнал 100.0 у.е.");
const QString kDiscLabel = QStringLiteral("SPIDER 29 · ") + QString::fromUtf8(test::kDiscName);

const StripCase kStripCases[] = {
    {"TipAtTheCentre", Ball::plain, [](ProbeStripTest&) {}, true, true, 54, kCentreReadout, CorvasseTheme::text(), {}},
    // Field (x, y, z) is patient (−x, +z, +y) about the centre: 3 mm back is patient y + 3.
    {"TipMovedBack",
     Ball::plain,
     [](ProbeStripTest& t) {
         t.moveTip({0, 0, 3});
     },
     true,
     true,
     54,
     QStringLiteral("LPS 12,0 / 15,0 / 12,0 мм  ·  Сигнал 97.0 у.е."),
     CorvasseTheme::text(),
     {}},
    {"TipOutsideTheMRI",
     Ball::plain,
     [](ProbeStripTest& t) {
         t.moveTip({0, 0, 15});
     },
     true,
     false,
     54,
     QStringLiteral("Кончик инструмента за пределами МРТ"),
     CorvasseTheme::orange(),
     {}},
    {"TipBackInsideAgain",
     Ball::plain,
     [](ProbeStripTest& t) {
         t.moveTip({0, 0, 15});
         t.moveTip({-4, 0, 0});
     },
     true,
     true,
     54,
     QStringLiteral("LPS 16,0 / 12,0 / 12,0 мм  ·  Сигнал 96.0 у.е."),
     CorvasseTheme::text(),
     {}},
    {"AtlasScopeOnTheTeachingModel",
     Ball::plain,
     [](ProbeStripTest& t) {
         t.stage().chooseMode(FieldMode::atlas);
         t.stage().chooseAction(FieldAction::probe);
     },
     false,
     false,
     130,
     QStringLiteral("Зонд на учебной модели · без привязки к пациенту"),
     CorvasseTheme::text(),
     {}},
    {"SmallerRadiusNarrowsTheDepth",
     Ball::plain,
     [](ProbeStripTest& t) { t.stage().setRadius(30); },
     true,
     true,
     30,
     kCentreReadout,
     CorvasseTheme::text(),
     {}},
    {"WithoutAUnitTheReadOutEndsWithTheSignalAndASpace",
     Ball::unitless,
     [](ProbeStripTest&) {},
     true,
     true,
     54,
     QStringLiteral("LPS 12,0 / 12,0 / 12,0 мм  ·  Сигнал 100.0 "),
     CorvasseTheme::text(),
     {}},
    {"TheMaskLabelUnderTheTip", Ball::labelled, [](ProbeStripTest&) {}, true, true, 54, kCentreReadout,
     CorvasseTheme::text(), kDiscLabel},
    {"NoLabelBesideTheDisc",
     Ball::labelled,
     [](ProbeStripTest& t) {
         t.moveTip({7, 0, 0});
     },
     true,
     true,
     54,
     QStringLiteral("LPS 5,0 / 12,0 / 12,0 мм  ·  Сигнал 93.0 у.е."),
     CorvasseTheme::text(),
     {}},
    // The atlas scope names no label of the patient.
    {"NoLabelInTheAtlasScope",
     Ball::labelled,
     [](ProbeStripTest& t) {
         t.stage().chooseMode(FieldMode::atlas);
         t.stage().chooseAction(FieldAction::probe);
     },
     false,
     false,
     130,
     QStringLiteral("Зонд на учебной модели · без привязки к пациенту"),
     CorvasseTheme::text(),
     {}},
};

class ProbeStripRules : public ProbeStripTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(ProbeStripRules, ShownEnabledAndRead) {
    const StripCase& c = GetParam();
    open(c.ball);
    c.arrange(*this);
    FieldProbeStrip& s = strip();
    EXPECT_TRUE(s.toolPicker()->isVisible());
    EXPECT_TRUE(s.centreButton()->isVisible());
    EXPECT_EQ(s.focusTipButton()->isVisible(), c.studyButtons);
    EXPECT_EQ(s.mprButton()->isVisible(), c.studyButtons);
    if (c.studyButtons) {
        EXPECT_EQ(s.focusTipButton()->isEnabled(), c.handsOn);
        EXPECT_EQ(s.mprButton()->isEnabled(), c.handsOn);
    }
    EXPECT_EQ(s.depthSlider()->minimum(), -c.depthRange * 100);
    EXPECT_EQ(s.depthSlider()->maximum(), c.depthRange * 100);
    EXPECT_EQ(s.readout()->text(), c.readout);
    EXPECT_EQ(s.readout()->palette().color(QPalette::WindowText), c.readoutColour);
    EXPECT_EQ(s.tipLabel()->isVisible(), !c.tipLabel.isEmpty());
    if (!c.tipLabel.isEmpty()) {
        EXPECT_EQ(s.tipLabel()->text(), c.tipLabel);
        EXPECT_EQ(s.tipLabel()->palette().color(QPalette::WindowText), CorvasseTheme::systemMint());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProbeStripRules, ::testing::ValuesIn(kStripCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProbeStripTest, DepthSliderCentreAndHandingTheTipOn) {
    open();
    moveTip({2, 1, 0});
    strip().depthSlider()->setValue(-750);
    EXPECT_EQ(stage().view().cursor, (FieldVector{2, 1, -7.5f}));
    EXPECT_EQ(strip().depthText()->text(), QStringLiteral("-7,5 мм"));

    press(strip().mprButton());
    ASSERT_TRUE(handedToMPR());
    EXPECT_EQ(*handedToMPR(), stage().tip());

    press(strip().centreButton());
    EXPECT_EQ(stage().view().cursor, FieldVector{});
    EXPECT_EQ(strip().depthText()->text(), QStringLiteral("0,0 мм"));

    moveTip({-4, 0, 0});
    const DICOMVector tip = stage().tip();
    press(strip().focusTipButton());
    EXPECT_EQ(stage().settings().center, tip);
    EXPECT_EQ(stage().view().action, FieldAction::rotate);
}

TEST_F(ProbeStripTest, InstrumentPickerOffersFourTools) {
    open();
    QComboBox& picker = *strip().toolPicker();
    ASSERT_EQ(picker.count(), 4);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("Зонд"));
    EXPECT_EQ(picker.itemText(3), QStringLiteral("Биполярный пинцет"));
    // At most 225 wide, and wide enough for the longest tool.
    EXPECT_LE(picker.width(), 225);
    EXPECT_GE(picker.width(), picker.sizeHint().width());
    picker.setCurrentIndex(2);
    emit picker.activated(2);
    EXPECT_EQ(stage().view().tool, SurgicalTool::drill);
    editView(stage(), [](FieldViewState& view) { view.tool = SurgicalTool::pituitary; });
    EXPECT_EQ(picker.currentIndex(), 1);
}

TEST_F(ProbeStripTest, AWheelPassesThePickerAndTheSliderUnlessTheyHaveTheFocus) {
    open();
    strip().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&strip()));
    // The focus the window's activation gave its first control goes, as a click elsewhere takes it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    const FieldViewState view = stage().view();
    for (QWidget* control : {static_cast<QWidget*>(strip().toolPicker()), static_cast<QWidget*>(strip().depthSlider())})
        test::userWheel(control, {0, -120});
    EXPECT_EQ(stage().view(), view);
    strip().depthSlider()->setFocus();
    test::userWheel(strip().depthSlider(), {0, -120});
    EXPECT_NE(stage().view().cursor.z, view.cursor.z);
}

TEST_F(ProbeStripTest, HiddenItCatchesUpWhenShownAgain) {
    open();
    strip().hide();
    moveTip({0, 0, 3});
    stage().setRadius(30);
    strip().show();
    EXPECT_EQ(strip().readout()->text(), QStringLiteral("LPS 12,0 / 15,0 / 12,0 мм  ·  Сигнал 97.0 у.е."));
    EXPECT_EQ(strip().depthText()->text(), QStringLiteral("3,0 мм"));
    EXPECT_EQ(strip().depthSlider()->maximum(), 30 * 100);
}

}  // namespace
}  // namespace varnholt
