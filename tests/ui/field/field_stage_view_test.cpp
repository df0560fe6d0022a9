// The frame of the field stage on a display: the toolbar's buttons, which of them are
// prominent and enabled for each state of a real stage, the columns and the probe strip
// shown with the bars, and the zoom bar. Buttons are pressed as a user presses them.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "field/field_bottom_bar.h"
#include "field/field_probe_strip.h"
#include "field/field_scene_view.h"
#include "field/field_section_column.h"
#include "field/field_stage.h"
#include "field/field_stage_view.h"
#include "field/field_toolbar.h"
#include "field/field_view_stage.h"
#include "field/field_widget_fixture.h"
#include "theme/corvasse_button.h"
#include "theme/model_slider.h"
#include "user_wheel.h"

namespace varnholt {
namespace {

using test::FieldViewStage;
using test::press;

// Drives a real field stage through its on-screen view and checks that the two stay in step. Each
// test builds a FieldFrame, which shows the view and opens the study if asked, then presses
// buttons or calls the stage's setters and reads both sides back: prominence, visibility and
// geometry from the widgets, settings, rotation and zoom from the stage. The toolbar's rules are a
// table, each row run on a frame of its own, so nothing carries over between rows. Checks that
// depend on a finished layout first let the event loop run.
const QSize kWindow(1280, 800);

/// A shown stage view over a stage on the ball, optionally prepared and rendered.
class FieldFrame {
public:
    // The window is exposed before anything else because press() insists on a visible button. With
    // `open` false the study stays unopened, which is how the tests reach the state where the mode
    // buttons are still disabled.
    explicit FieldFrame(bool open) : view_(fixture_.stage()) {
        view_.resize(kWindow);
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
        if (open) {
            EXPECT_TRUE(fixture_.open());
        }
    }

    FieldStage& stage() { return fixture_.stage(); }
    FieldStageView& view() { return view_; }
    FieldToolbar& toolbar() { return *view_.toolbar(); }

private:
    // Declared before view_, which is constructed from this fixture's stage; members are destroyed
    // in reverse, so the view goes before the stage it refers to.
    FieldViewStage fixture_;
    FieldStageView view_;
};

TEST(FieldToolbarButtons, TheToolbarHoldsOnlyButtonsThatWork) {
    FieldFrame frame(false);
    QStringList titles;
    for (const CorvasseButton* button : frame.toolbar().findChildren<CorvasseButton*>()) titles << button->text();
    // The lists are compared whole and in order, so an added, removed, renamed or moved button
    // fails here.
    EXPECT_EQ(titles, (QStringList{"Сечение", "Атлас", "МРТ", "Вместе", "Маска .nii", "Обзор", "Зонд", "Срез", "Сзади",
                                   "К срезу", "Вписать"}));
    EXPECT_EQ(frame.toolbar().maskButton()->symbolName(), QStringLiteral("square.and.arrow.down"));
    EXPECT_EQ(frame.toolbar().modeButton(FieldMode::study)->symbolName(), QStringLiteral("square.stack.3d.up"));
    EXPECT_EQ(frame.toolbar().actionButton(FieldAction::cut)->symbolName(), QStringLiteral("square.split.2x1"));
}

// One row of the table: the frame is built with `open`, `act` presses the buttons, and the
// remaining fields say what must then hold.
struct ToolbarCase {
    const char* name;
    bool open;
    std::function<void(FieldFrame&)> act;
    FieldMode prominentMode;
    FieldAction prominentAction;
    bool modesEnabled;
    bool leftColumn;  ///< "Сечение" prominent and the column shown
    bool probeStrip;
    // Does nothing by default, so a row gives it only when it expects something of the stage
    // beyond the common checks.
    std::function<void(FieldStage&)> check = [](FieldStage&) {};
};

// Makes gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const ToolbarCase& c, std::ostream* out) { *out << c.name; }

// Initialised by position: the three flags after the prominent action are modesEnabled, leftColumn
// and probeStrip. An unopened frame starts on the atlas with its modes disabled, an opened one on
// the study with them enabled.
const ToolbarCase kToolbarCases[] = {
    {"BeforePreparationOnlyTheModesWait", false, [](FieldFrame&) {}, FieldMode::atlas, FieldAction::rotate, false,
     false, false},
    {"PreparedStudy", true, [](FieldFrame&) {}, FieldMode::study, FieldAction::rotate, true, false, false},
    {"ActionsWorkBeforePreparation", false, [](FieldFrame& f) { press(f.toolbar().actionButton(FieldAction::probe)); },
     FieldMode::atlas, FieldAction::probe, false, false, true},
    {"SectionColumnToggles", false, [](FieldFrame& f) { press(f.toolbar().sectionButton()); }, FieldMode::atlas,
     FieldAction::rotate, false, true, false},
    {"SectionColumnTogglesBack", false,
     [](FieldFrame& f) {
         // The second press must undo the first, giving the same expectations as the row without
         // any press.
         press(f.toolbar().sectionButton());
         press(f.toolbar().sectionButton());
     },
     FieldMode::atlas, FieldAction::rotate, false, false, false},
    {"ProbeShowsTheStripAndItsHint", true, [](FieldFrame& f) { press(f.toolbar().actionButton(FieldAction::probe)); },
     FieldMode::study, FieldAction::probe, true, false, true,
     [](FieldStage& stage) { EXPECT_EQ(stage.status(), "Перетаскивайте инструмент. Глубина меняется ползунком."); }},
    {"CutInTheStudyShowsSectionAndColumn", true,
     [](FieldFrame& f) { press(f.toolbar().actionButton(FieldAction::cut)); }, FieldMode::study, FieldAction::cut, true,
     true, false,
     [](FieldStage& stage) {
         EXPECT_TRUE(stage.settings().slice);
         EXPECT_TRUE(stage.settings().cut);
     }},
    {"CutInTheAtlasCutsWithoutTheSection", true,
     [](FieldFrame& f) {
         // The mode comes first: a mode press can return the action to rotate, as the last row
         // shows for the probe. Here `slice` stays off, while the same cut in the study turns it
         // on; the column opens in both.
         press(f.toolbar().modeButton(FieldMode::atlas));
         press(f.toolbar().actionButton(FieldAction::cut));
     },
     FieldMode::atlas, FieldAction::cut, true, true, false,
     [](FieldStage& stage) {
         EXPECT_FALSE(stage.settings().slice);
         EXPECT_TRUE(stage.settings().cut);
     }},
    {"OverlayOpensTheLayerColumn", true, [](FieldFrame& f) { press(f.toolbar().modeButton(FieldMode::overlay)); },
     FieldMode::overlay, FieldAction::rotate, true, false, false,
     [](FieldStage& stage) { EXPECT_TRUE(stage.panels().rightPanel); }},
    {"ModeResetsTheProbe", true,
     [](FieldFrame& f) {
         // The probe is chosen first so that the mode press has something to reset; the strip must
         // go along with the action.
         press(f.toolbar().actionButton(FieldAction::probe));
         press(f.toolbar().modeButton(FieldMode::atlas));
     },
     FieldMode::atlas, FieldAction::rotate, true, false, false},
};

class FieldToolbarRules : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(FieldToolbarRules, ProminentEnabledAndShown) {
    const ToolbarCase& c = GetParam();
    FieldFrame frame(c.open);
    c.act(frame);
    FieldToolbar& toolbar = frame.toolbar();
    // Comparing every mode with the expected one also proves that no second button stays
    // prominent.
    for (const FieldMode mode : kAllFieldModes) {
        SCOPED_TRACE(std::string(rawValue(mode)));
        EXPECT_EQ(toolbar.modeButton(mode)->prominent(), mode == c.prominentMode);
        EXPECT_EQ(toolbar.modeButton(mode)->isEnabled(), c.modesEnabled);
    }
    for (const FieldAction action : kAllFieldActions) {
        SCOPED_TRACE(std::string(rawValue(action)));
        EXPECT_EQ(toolbar.actionButton(action)->prominent(), action == c.prominentAction);
        // Unlike the modes, the actions are enabled in every row, prepared or not.
        EXPECT_TRUE(toolbar.actionButton(action)->isEnabled());
    }
    // These buttons change the view once and hold no state, so they never become prominent.
    for (CorvasseButton* view : {toolbar.behindButton(), toolbar.faceSectionButton(), toolbar.fitButton()}) {
        EXPECT_TRUE(view->isEnabled());
        EXPECT_FALSE(view->prominent());
    }
    EXPECT_TRUE(toolbar.sectionButton()->isEnabled());
    EXPECT_EQ(toolbar.sectionButton()->prominent(), c.leftColumn);
    EXPECT_EQ(frame.view().sectionColumn()->isVisible(), c.leftColumn);
    EXPECT_EQ(frame.view().probeStrip()->isVisible(), c.probeStrip);
    EXPECT_EQ(frame.view().bottomBar()->status()->text(), frame.stage().status());
    c.check(frame.stage());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, FieldToolbarRules, ::testing::ValuesIn(kToolbarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldToolbarViews, BehindFacingTheSectionAndFitting) {
    FieldFrame frame(true);
    FieldStage& stage = frame.stage();
    // Moved off 1 first, so that the check for zoom 1 shows the button's own reset.
    stage.setZoom(2);
    press(frame.toolbar().behindButton());
    EXPECT_EQ(stage.view().rotation, FieldQuaternion::identity());
    EXPECT_EQ(stage.view().zoom, 1);
    // The opened study shows the sagittal section: facing it is the inverse of R_y(π/2).
    press(frame.toolbar().faceSectionButton());
    // The components are x, y, z, w. R_y(π/2) is (0, sin 45°, 0, cos 45°), about (0, 0.707, 0,
    // 0.707), and its inverse negates the y part.
    test::expectNear(stage.view().rotation, {0, -std::sqrt(0.5f), 0, std::sqrt(0.5f)});
    stage.setZoom(2);
    press(frame.toolbar().fitButton());
    EXPECT_EQ(stage.view().rotation, kFieldAtlasView);
    EXPECT_EQ(stage.view().zoom, 1);
}

TEST(FieldStageFrame, HiddenControlsLeaveTheSceneAloneAndComeBackAsTheyWere) {
    FieldFrame frame(true);
    FieldStageView& view = frame.view();
    press(frame.toolbar().sectionButton());
    press(frame.toolbar().actionButton(FieldAction::probe));
    ASSERT_TRUE(view.sectionColumn()->isVisible());
    ASSERT_TRUE(view.probeStrip()->isVisible());

    frame.stage().setControlsHidden(true);
    EXPECT_FALSE(view.topBar()->isVisible());
    EXPECT_FALSE(view.sectionColumn()->isVisible());
    EXPECT_FALSE(view.bottomBar()->isVisible());
    EXPECT_FALSE(view.probeStrip()->isVisible());
    EXPECT_TRUE(view.scene()->isVisible());
    // Lets the pending layout run, so that the scene has taken over the space of the hidden bars
    // before its geometry is compared.
    QTest::qWait(0);
    EXPECT_EQ(view.scene()->geometry(), view.rect());
    // Hiding the controls leaves the panel's own flag set, so the column can return below without
    // another press.
    EXPECT_TRUE(frame.stage().panels().leftPanel);

    frame.stage().setControlsHidden(false);
    EXPECT_TRUE(view.topBar()->isVisible());
    EXPECT_TRUE(view.sectionColumn()->isVisible());
    EXPECT_TRUE(view.bottomBar()->isVisible());
    EXPECT_TRUE(view.probeStrip()->isVisible());
}

TEST(FieldStageFrame, ColumnAndToolbarKeepTheirPlaces) {
    FieldFrame frame(true);
    FieldStageView& view = frame.view();
    press(frame.toolbar().sectionButton());
    QTest::qWait(0);
    EXPECT_EQ(view.sectionColumn()->width(), FieldSectionColumn::kWidth);
    EXPECT_EQ(view.sectionColumn()->x(), 0);
    EXPECT_EQ(view.scene()->x(), FieldSectionColumn::kWidth);
    // The whole toolbar fits a wide window, unclipped.
    EXPECT_GE(view.toolbarScroll()->viewport()->width(), view.toolbar()->width());
    EXPECT_EQ(view.toolbar()->height(), view.toolbarScroll()->viewport()->height());
}

TEST(FieldStageFrame, ANarrowWindowScrollsTheToolbarToItsLastButton) {
    FieldFrame frame(false);
    FieldStageView& view = frame.view();
    view.resize(520, kWindow.height());
    QScrollArea& row = *view.toolbarScroll();
    // The scroll range appears only once the resize has been laid out, and the wheel has nothing
    // to move before that.
    ASSERT_TRUE(test::spinUntil([&] { return row.horizontalScrollBar()->maximum() > 0; }, 2000));
    QWidget* fit = frame.toolbar().fitButton();
    const auto shown = [&] {
        // The button's place in viewport coordinates; `contains` asks for all of it, so a partly
        // visible button does not count.
        const QRect place(fit->mapTo(row.viewport(), QPoint()), fit->size());
        return row.viewport()->rect().contains(place);
    };
    // Guards the test itself: were the button already in sight, the turns below would prove
    // nothing.
    EXPECT_FALSE(shown());
    // Vertical notches over the row's first button must scroll it sideways. The limit of 40 turns
    // ends the loop, and the check after it fails, if the last button never arrives.
    for (int turn = 0; turn < 40 && !shown(); ++turn) test::userWheel(frame.toolbar().sectionButton(), {0, -120});
    EXPECT_TRUE(shown());
}

TEST(FieldZoomBar, FollowsTheZoomWithinItsRange) {
    FieldFrame frame(false);
    FieldBottomBar& bar = *frame.view().bottomBar();
    EXPECT_EQ(bar.zoomText()->text(), QStringLiteral("1.0×"));
    EXPECT_LE(bar.zoomSlider()->width(), 250);
    // The slider's ends must give exactly 3 and 0.45, as the zoom is compared without tolerance.
    bar.zoomSlider()->setValue(bar.zoomSlider()->maximum());
    EXPECT_EQ(frame.stage().view().zoom, 3);
    EXPECT_EQ(bar.zoomText()->text(), QStringLiteral("3.0×"));
    bar.zoomSlider()->setValue(bar.zoomSlider()->minimum());
    EXPECT_EQ(frame.stage().view().zoom, 0.45);
    // The text rounds to one decimal, so 0.45 reads as 0.5× though the stage keeps 0.45.
    EXPECT_EQ(bar.zoomText()->text(), QStringLiteral("0.5×"));
    // A gesture moves the slider and the text.
    frame.stage().setZoom(1.26);
    EXPECT_EQ(bar.zoomText()->text(), QStringLiteral("1.3×"));
    // The slider holds the zoom unrounded, 1.26, where the text shows 1.3×.
    EXPECT_EQ(bar.zoomSlider()->realValue(), 1.26);
}

}  // namespace
}  // namespace varnholt
