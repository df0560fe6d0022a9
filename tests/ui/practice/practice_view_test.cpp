// The practice screen over a recording model: the route marks and the counter, the task
// panel's texts and stage actions, the tool tiles, the optics sliders and toggles, the
// field stage's header and banner (and clicks reaching the field through them), the
// instructor panel and the event card.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "practice/event_card.h"
#include "practice/fake_practice_model.h"
#include "practice/instructor_panel.h"
#include "practice/operative_stage.h"
#include "practice/optics_column.h"
#include "practice/practice_look.h"
#include "practice/practice_view.h"
#include "practice/route_column.h"
#include "practice/task_panel.h"
#include "practice/tool_strip.h"
#include "simulator/curriculum.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/line_limited_label.h"
#include "theme/model_slider.h"

namespace varnholt {
namespace {

using test::FakePracticeModel;

/// The operative field's stand-in: counts the presses that reach it.
class RecordingField final : public QWidget {
public:
    int presses = 0;

protected:
    // Accepting the press keeps it from travelling on to the parent widgets; the count goes up by
    // one for each press delivered here.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

// `index` must name a stage of the route, 0 to 11. A completed session's index of 12 has no entry,
// and nothing here checks for it.
QString stageTitle(int index) { return practiceText(Curriculum::stages()[static_cast<size_t>(index)].title); }
QString stageTask(int index) { return practiceText(Curriculum::stages()[static_cast<size_t>(index)].task); }

// A fresh session moved to `index` and otherwise untouched: even at 12, past the last stage, its
// `ended` flag is not set by this.
TrainingSession atStage(int64_t index) {
    TrainingSession session;
    session.stageIndex = index;
    return session;
}

/// Clicks a toggle on its box, where a user clicks it.
void clickToggle(QCheckBox* toggle) { QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2)); }

// The whole practice screen over a recording model, with the counting field in place of the
// operative one. A test arranges a session or presses a control, then compares the widgets with
// the session and `model.calls` with the exact list of steps expected. The list keeps growing, so
// a test clears it just before the action it measures.
struct PracticeFixture : ::testing::Test {
    // Declared before `view`, which refers to it, so that the view goes first on destruction.
    FakePracticeModel model;
    RecordingField* field = new RecordingField;
    std::unique_ptr<PracticeView> view;

    void SetUp() override {
        view = std::make_unique<PracticeView>(model, field);
        view->resize(1280, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Replaces the model's whole session, then runs the pending events, so that layout and
    // visibility have caught up before a test looks at them.
    void arrange(const TrainingSession& session) {
        model.arrange(session);
        QCoreApplication::processEvents();
    }
    TaskPanel& task() const { return *view->taskPanel(); }
    OpticsColumn& optics() const { return *view->opticsColumn(); }
    EventCard& card() const { return *optics().eventCard(); }
    InstructorPanel& instructor() const { return *optics().instructorPanel(); }
    /// A click at `point` of the view delivered through the window, as a user's would be.
    void clickWindowAt(const QPoint& point) {
        // The press goes to the window, and Qt finds the widget under the point. Sent straight to
        // a widget it would skip that search, and could not show whether an overlay lets clicks
        // through.
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, view->mapTo(view->window(), point));
    }
};

TEST_F(PracticeFixture, RouteMarksAndCounterFollowTheStage) {
    struct Case {
        const char* name;
        int64_t stageIndex;
        QString counter;
        QString heading;
    };
    // The counter is one ahead of the index, 5 giving "6/12", but stops at 12: both the index 12
    // and the out-of-range 40 show "12/12" and the closing heading.
    const Case cases[] = {
        {"fresh", 0, "1/12", stageTitle(0)},
        {"middle", 5, "6/12", stageTitle(5)},
        {"last", 11, "12/12", stageTitle(11)},
        {"completed", 12, "12/12", QStringLiteral("Сессия завершена")},
        {"beyond the route", 40, "12/12", QStringLiteral("Сессия завершена")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(atStage(c.stageIndex));
        EXPECT_EQ(task().counter()->text(), c.counter);
        EXPECT_EQ(task().heading()->text(), c.heading);
        // Cut to 12, an index of 40 makes every row count as done and leaves none current. For
        // index 5, rows 0 to 4 are done, 5 is current and 6 to 11 are still to come.
        const int64_t shown = std::min<int64_t>(c.stageIndex, 12);
        for (int position = 0; position < 12; ++position) {
            const StageMark& mark = view->routeColumn()->row(position)->mark();
            if (position < shown) {
                EXPECT_EQ(mark.symbol, QStringLiteral("checkmark.circle.fill")) << position;
                EXPECT_EQ(mark.symbolColour, CorvasseTheme::mint());
                EXPECT_EQ(mark.titleColour, CorvasseTheme::muted());
            } else if (position == shown) {
                EXPECT_EQ(mark.symbol, QStringLiteral("circle.inset.filled")) << position;
                EXPECT_EQ(mark.symbolColour, CorvasseTheme::mint());
                EXPECT_EQ(mark.titleColour, CorvasseTheme::text());
            } else {
                EXPECT_EQ(mark.symbol, QStringLiteral("circle")) << position;
                EXPECT_EQ(mark.symbolColour, CorvasseTheme::muted());
            }
        }
    }
    // A row's object name is the id of its stage, not its title.
    EXPECT_EQ(view->routeColumn()->row(3)->objectName(), QStringLiteral("corridor"));
}

TEST_F(PracticeFixture, ExamModeHidesTheTaskButKeepsTheStatus) {
    model.setStatus(QStringLiteral("Строка состояния"));
    for (bool exam : {true, false, true}) {
        SCOPED_TRACE(exam);
        // The exam starts switched off, so three clicks give on, off, on. The calls are cleared
        // each round so that one click must account for exactly one `setSession`.
        model.calls.clear();
        clickToggle(view->routeColumn()->examToggle());
        EXPECT_EQ(model.session().exam, exam);
        EXPECT_EQ(task().task()->isVisible(), !model.session().exam);
        // The text stays set while the label is hidden; the exam changes only its visibility.
        EXPECT_EQ(task().task()->text(), stageTask(0));
        EXPECT_TRUE(task().status()->isVisible());
        EXPECT_EQ(task().status()->text(), QStringLiteral("Строка состояния"));
        EXPECT_EQ(model.calls, QStringList{"setSession"});  // the toggle saves nothing itself
    }
}

TEST_F(PracticeFixture, StatusLineKeepsToThreeLines) {
    QString longText;
    // Sixty words, far more than three lines can hold.
    for (int i = 0; i < 60; ++i) longText += QStringLiteral("слово ");
    model.setStatus(longText);
    QCoreApplication::processEvents();
    const QStringList lines = task().status()->shownLines();
    ASSERT_EQ(lines.size(), 3);
    // A last line ending in a whole word would mean that the text merely stopped there, with no
    // sign that it was cut.
    EXPECT_FALSE(lines.last().endsWith(QStringLiteral("слово"))) << lines.last().toStdString();
}

TEST_F(PracticeFixture, ConfirmLandmarkOnlyOnThePlanLevelAndOpticsStages) {
    for (int index = 0; index < 12; ++index) {
        const TrainingStage& stage = Curriculum::stages()[static_cast<size_t>(index)];
        SCOPED_TRACE(std::string(stage.id));
        arrange(atStage(index));
        // The three stages are named by id, so the test does not depend on their places in the
        // route.
        const bool offered = stage.id == "plan" || stage.id == "level" || stage.id == "optics";
        EXPECT_EQ(task().confirmButton()->isVisible(), offered);
        if (!offered) continue;
        EXPECT_TRUE(task().confirmButton()->isEnabled());
        model.calls.clear();
        QTest::mouseClick(task().confirmButton(), Qt::LeftButton);
        // The button has to send the stage's own target and position, the contact a click on the
        // marker would make.
        EXPECT_EQ(model.calls, QStringList{QStringLiteral("contact %1 %2 %3 %4")
                                               .arg(practiceText(stage.target))
                                               .arg(stage.position.x)
                                               .arg(stage.position.y)
                                               .arg(stage.position.z)});
        // Once the session has ended the button must stay in its place but be closed; hiding it
        // would fail here just as leaving it enabled would.
        TrainingSession ended = atStage(index);
        ended.ended = true;
        arrange(ended);
        EXPECT_TRUE(task().confirmButton()->isVisible());
        EXPECT_FALSE(task().confirmButton()->isEnabled());
    }
}

TEST_F(PracticeFixture, FinishStageFollowsCanAdvanceAndReviewOpensOnlyAfterTheEnd) {
    struct Case {
        const char* name;
        std::function<void(TrainingSession&)> arrange;
    };
    // Each case changes a fresh session, so nothing carries over from the case before.
    const Case cases[] = {
        {"no contact yet", [](TrainingSession&) {}},
        {"contact registered", [](TrainingSession& s) { s.contactRegistered = true; }},
        {"contact during an event",
         [](TrainingSession& s) {
             s.contactRegistered = true;
             s.complication = Complication::obscuredView;
         }},
        {"contact after the end",
         [](TrainingSession& s) {
             s.contactRegistered = true;
             s.ended = true;
         }},
        {"route completed",
         [](TrainingSession& s) {
             s.contactRegistered = true;
             s.stageIndex = 12;
             s.ended = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingSession session;
        // Two different functions: the case's own fills the local session, then the fixture's
        // hands it to the model.
        c.arrange(session);
        arrange(session);
        CorvasseButton* advance = task().advanceButton();
        EXPECT_TRUE(advance->isVisible());
        EXPECT_TRUE(advance->prominent());
        // The expected state is asked of the session itself, so the test holds the button to
        // `canAdvance` without repeating its rule.
        EXPECT_EQ(advance->isEnabled(), session.canAdvance());
        EXPECT_EQ(task().reviewButton()->isVisible(), session.ended);
        model.calls.clear();
        QTest::mouseClick(advance, Qt::LeftButton);
        // The click is made in every case: on a closed button it must leave the list empty, not
        // just look disabled.
        EXPECT_EQ(model.calls, session.canAdvance() ? QStringList{"advance"} : QStringList{});
        if (session.ended) {
            model.calls.clear();
            QTest::mouseClick(task().reviewButton(), Qt::LeftButton);
            EXPECT_EQ(model.calls, QStringList{"open review"});
        }
    }
}

TEST_F(PracticeFixture, ToolTilesChooseTheInstrumentAndHighlightExactlyOne) {
    ToolStrip& strip = *view->toolStrip();
    for (SurgicalTool tool : allSurgicalTools()) {
        ToolTile* tile = strip.tile(tool);
        EXPECT_EQ(tile->size(), QSize(90, 62));
        EXPECT_EQ(tile->toolTip(), practiceText(purpose(tool)));
        EXPECT_EQ(tile->accessibleName(), practiceText(title(tool)));
    }
    // A default session holds the pointer.
    EXPECT_TRUE(strip.tile(SurgicalTool::pointer)->selected());
    // The second choice of the same instrument repeats the same three steps.
    for (SurgicalTool tool : {SurgicalTool::kerrison, SurgicalTool::kerrison, SurgicalTool::suture}) {
        SCOPED_TRACE(std::string(rawValue(tool)));
        model.calls.clear();
        QTest::mouseClick(strip.tile(tool), Qt::LeftButton);
        const QString purposeText = practiceText(purpose(tool));
        // The order matters as well as the steps: the session is changed first, then the status,
        // and the save comes last, when both are in place.
        EXPECT_EQ(model.calls, (QStringList{"setSession", "setStatus " + purposeText, "persist"}));
        EXPECT_EQ(model.session().selectedTool, tool);
        EXPECT_EQ(task().status()->text(), purposeText);
        // Each selected tile adds one, so the sum shows that no second tile stayed lit after the
        // change.
        int selected = 0;
        for (SurgicalTool other : allSurgicalTools()) {
            selected += strip.tile(other)->selected();
            QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(strip.tile(other));
            ASSERT_NE(tile, nullptr);
            // The accessible state is a bit-field; the cast makes it a plain bool to compare. A
            // screen reader must be told of the same single choice that the tile shows.
            EXPECT_EQ(bool(tile->state().selected), other == tool);
            EXPECT_EQ(tile->text(QAccessible::Name), practiceText(title(other)));
        }
        EXPECT_EQ(selected, 1);
    }
}

TEST_F(PracticeFixture, SlidersStopAtTheirBoundsAndWriteTheModel) {
    struct Case {
        // A pointer to the column's getter, so that one loop can serve the four sliders; it is
        // called through `(optics().*c.slider)()`.
        ModelSlider* (OpticsColumn::*slider)() const;
        QString name;
        double low;
        double high;
        const char* setter;
        std::function<double()> read;
    };
    const Case cases[] = {
        {&OpticsColumn::zoomSlider, "Увеличение вида", 1.0, 3.0, "setZoom", [&] { return model.zoom(); }},
        {&OpticsColumn::lightSlider, "Освещение", 0.4, 1.6, "setLight", [&] { return model.light(); }},
        {&OpticsColumn::focusXSlider, "Положение поля по горизонтали", -0.05, 0.05, "setFocusX",
         [&] { return model.focusX(); }},
        {&OpticsColumn::focusYSlider, "Положение поля по вертикали", -0.05, 0.05, "setFocusY",
         [&] { return model.focusY(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ModelSlider* slider = (optics().*c.slider)();
        EXPECT_EQ(slider->accessibleName(), c.name);
        slider->setFocus();
        // The first press reaches the end and the other two push against it; the value must not
        // run past the bound.
        for (int step = 0; step < 3; ++step) QTest::keyClick(slider, Qt::Key_End);
        // Compared exactly: the bound itself has to reach the model, not a value that a conversion
        // from slider steps left slightly off.
        EXPECT_EQ(c.read(), c.high);
        for (int step = 0; step < 3; ++step) QTest::keyClick(slider, Qt::Key_Home);
        EXPECT_EQ(c.read(), c.low);
        // A step up from the low end shows that the slider still moves after being held against
        // its bound. Its write must also be the last call recorded.
        QTest::keyClick(slider, Qt::Key_Right);
        EXPECT_GT(c.read(), c.low);
        EXPECT_TRUE(model.calls.last().startsWith(QLatin1String(c.setter)));
    }
}

TEST_F(PracticeFixture, ZoomCaptionShowsOneDecimalWhateverTheLocale) {
    EXPECT_EQ(optics().zoomLabel()->text(), QStringLiteral("Увеличение вида ×1.6"));
    const QLocale before;
    // Russian writes a decimal comma, so a caption formatted by the locale would read "×3,0".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    model.setZoom(3.0);
    EXPECT_EQ(optics().zoomLabel()->text(), QStringLiteral("Увеличение вида ×3.0"));
    // One decimal is kept by rounding: 1.04 becomes "1.0", with the zero shown.
    model.setZoom(1.04);
    EXPECT_EQ(optics().zoomLabel()->text(), QStringLiteral("Увеличение вида ×1.0"));
    // The default locale belongs to the whole process and would change later tests. The checks
    // above do not return on failure, so this line is reached even when one fails.
    QLocale::setDefault(before);
}

TEST_F(PracticeFixture, SliderIsLeftAloneWhileTheUserDragsIt) {
    ModelSlider* zoom = optics().zoomSlider();
    // Stands for the user holding the handle, without any mouse movement.
    zoom->setSliderDown(true);
    model.setZoom(2.5);
    // The model is already at 2.5, but the handle keeps the starting 1.6, so an update cannot pull
    // it away from the user's hand.
    EXPECT_EQ(zoom->realValue(), 1.6);
    zoom->setSliderDown(false);
    // After the release the next change of the model is followed again.
    model.setZoom(2.0);
    EXPECT_EQ(zoom->realValue(), 2.0);
}

TEST_F(PracticeFixture, TogglesWriteTheModelAndTheMicroscopeSwitchesTheHeader) {
    EXPECT_EQ(view->operativeStage()->viewTitle(), QStringLiteral("ОБЩИЙ ВИД"));
    clickToggle(optics().microscopeToggle());
    EXPECT_TRUE(model.session().microscope);
    EXPECT_EQ(view->operativeStage()->viewTitle(), QStringLiteral("МИКРОСКОП"));
    clickToggle(optics().microscopeToggle());
    EXPECT_FALSE(model.session().microscope);
    EXPECT_EQ(view->operativeStage()->viewTitle(), QStringLiteral("ОБЩИЙ ВИД"));

    clickToggle(optics().labelsToggle());
    EXPECT_FALSE(model.showLabels());
    EXPECT_FALSE(optics().labelsToggle()->isChecked());
    EXPECT_EQ(optics().trackingLabel()->text(), QStringLiteral("Жесты системы"));
    // The instructor panel starts out hidden, so its appearance after the click is the toggle's
    // doing.
    EXPECT_FALSE(instructor().isVisible());
    clickToggle(optics().instructorToggle());
    EXPECT_TRUE(model.showInstructor());
    EXPECT_TRUE(instructor().isVisible());
}

TEST_F(PracticeFixture, BannerShowsTheEventAndClicksReachTheFieldThroughBannerAndHeader) {
    OperativeStage& stage = *view->operativeStage();
    EXPECT_FALSE(stage.banner()->isVisible());
    TrainingSession session;
    session.complication = Complication::duralTear;
    arrange(session);
    ASSERT_TRUE(stage.banner()->isVisible());
    EXPECT_EQ(stage.bannerTitle(), practiceText(title(Complication::duralTear)));
    // The banner lies over the lower part of the field.
    const QRect capsule(stage.bannerCapsule()->mapTo(&stage, QPoint(0, 0)), stage.bannerCapsule()->size());
    // In the stage's coordinates: the capsule starts below the middle and ends more than 30 pixels
    // above the lower edge.
    EXPECT_GT(capsule.top(), stage.height() / 2);
    EXPECT_LT(capsule.bottom(), stage.height() - 30);
    EXPECT_NEAR(capsule.center().x(), stage.width() / 2, 1);
    // The field fills the whole stage, so the header and the banner lie over it and do not take
    // room from it.
    EXPECT_EQ(stage.field()->geometry(), stage.rect());

    const QPoint throughBanner = stage.mapTo(view.get(), capsule.center());
    const QPoint throughHeader = stage.mapTo(view.get(), stage.header()->geometry().center());
    for (const QPoint& point : {throughBanner, throughHeader}) {
        // The count is read anew for each point, so a press must arrive exactly once through the
        // banner and once through the header.
        const int before = field->presses;
        clickWindowAt(point);
        EXPECT_EQ(field->presses, before + 1);
    }
    arrange(TrainingSession{});
    EXPECT_FALSE(stage.banner()->isVisible());
}

TEST_F(PracticeFixture, LoadErrorLineAppearsOnlyWithAnError) {
    auto* line = view->findChild<QLabel*>(QStringLiteral("modelLoadError"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    // Checked with no events run in between: the line has to change within the setter's own call,
    // and likewise when the error is cleared.
    model.setModelLoadError(QStringLiteral("Сетка не загружена"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Сетка не загружена"));
    model.setModelLoadError(std::nullopt);
    EXPECT_FALSE(line->isVisible());
}

// ---- The instructor panel and the event card ----

EventScheduler schedulerForPlan() {
    // An event model that knows a single stage, "plan", with two equally likely events. For any
    // other stage it has no row, which the tests use as the case of an empty list.
    EventScheduler scheduler;
    scheduler.modelType = "conditional-categorical-teaching-sampler-v1";
    scheduler.rows = {{"plan", {{"wrongLevel", 0.5}, {"venousBleeding", 0.5}}}};
    return scheduler;
}

// Hidden buttons are left out, so the result is what the user is offered, in the order of
// `buttons`.
QStringList titlesOf(const std::vector<CorvasseButton*>& buttons) {
    QStringList titles;
    for (CorvasseButton* button : buttons)
        if (button->isVisible()) titles << button->text();
    return titles;
}

TEST_F(PracticeFixture, InstructorOffersEveryEventOrTheEventModelsListForTheStage) {
    QStringList all;
    for (Complication event : allComplications()) all << practiceText(title(event));
    struct Case {
        const char* name;
        bool scheduler;
        int64_t stage;
        QStringList titles;
    };
    // With no event model the list is the full one at any stage. With one, "plan" gives its two
    // events, in an order other than the row's, where `wrongLevel` comes first; stage 1 has no row
    // and gives none.
    const Case cases[] = {
        {"no event model", false, 0, all},
        {"no event model, later stage", false, 7, all},
        {"event model, listed stage",
         true,
         0,
         {practiceText(title(Complication::venousBleeding)), practiceText(title(Complication::wrongLevel))}},
        {"event model, stage without a row", true, 1, {}},
    };
    model.arrangeInstructor(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the session is arranged, so that the refresh checked below already finds the
        // right event model.
        model.scheduler_ = c.scheduler ? std::optional(schedulerForPlan()) : std::nullopt;
        arrange(atStage(c.stage));
        EXPECT_TRUE(instructor().isVisible());
        EXPECT_EQ(titlesOf(instructor().eventButtons()), c.titles);
        EXPECT_TRUE(instructor().modelEventButton()->isVisible());
    }
    // Back to the full list, where the button at index 2 is the one for `duralTear`.
    model.scheduler_.reset();
    arrange(atStage(2));
    model.calls.clear();
    QTest::mouseClick(instructor().eventButtons().at(2), Qt::LeftButton);
    QTest::mouseClick(instructor().modelEventButton(), Qt::LeftButton);
    QTest::mouseClick(optics().newSessionButton(), Qt::LeftButton);
    // One call for each of the three clicks: the view passes the requests on, and changing the
    // session is left to the model.
    EXPECT_EQ(model.calls, (QStringList{"inject duralTear", "randomEvent", "reset"}));
}

TEST_F(PracticeFixture, EventButtonsAreClosedWhileAnEventRunsOrAfterTheEnd) {
    struct Case {
        const char* name;
        std::optional<Complication> event;
        bool ended;
        bool open;
    };
    // Either an active event or the end of the session is enough to close the buttons.
    const Case cases[] = {
        {"idle", std::nullopt, false, true},
        {"event active", Complication::obscuredView, false, false},
        {"ended", std::nullopt, true, false},
    };
    model.arrangeInstructor(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingSession session;
        session.complication = c.event;
        session.ended = c.ended;
        arrange(session);
        for (CorvasseButton* button : instructor().eventButtons()) EXPECT_EQ(button->isEnabled(), c.open);
        EXPECT_EQ(instructor().modelEventButton()->isEnabled(), c.open);
        // Starting afresh stays possible in all three cases, even while an event is running.
        EXPECT_TRUE(optics().newSessionButton()->isEnabled());
    }
}

TEST_F(PracticeFixture, ResumeIsOfferedOnlyForRecoverableEventsWithTheInstructorPanel) {
    for (bool instructorShown : {true, false}) {
        model.arrangeInstructor(instructorShown);
        for (Complication event : allComplications()) {
            SCOPED_TRACE(std::string(rawValue(event)) + (instructorShown ? " with panel" : " without panel"));
            TrainingSession session;
            session.complication = event;
            arrange(session);
            EXPECT_TRUE(card().isVisible());
            EXPECT_EQ(instructor().isVisible(), instructorShown);
            // Two conditions must hold together: the panel is open and the event is not critical.
            // The other two buttons below depend on neither.
            EXPECT_EQ(card().resumeButton()->isVisible(), instructorShown && !isCritical(event));
            EXPECT_TRUE(card().acknowledgeButton()->isVisible());
            EXPECT_TRUE(card().finishButton()->isVisible());
            EXPECT_EQ(card().explanation()->text(), practiceText(explanation(event)));
            // The prompt is computed from the test's own copy of the session, which holds the same
            // event as the model's.
            EXPECT_EQ(card().reviewPrompt()->text(), practiceText(session.reviewPrompt()));
        }
    }
    // A session without an event puts the card away.
    arrange(TrainingSession{});
    EXPECT_FALSE(card().isVisible());
}

TEST_F(PracticeFixture, AcknowledgeThenResumeShowsTheTaskAgain) {
    model.arrangeInstructor(true);
    TrainingSession session = atStage(3);
    // The event is raised in the local session, not through the panel, so the model receives it
    // already active and not yet acknowledged.
    session.inject(Complication::venousBleeding);
    arrange(session);
    EXPECT_FALSE(card().cue()->isVisible());  // raised by hand: no scenario
    EXPECT_TRUE(card().acknowledgeButton()->isEnabled());
    // Shown but closed: the event has to be acknowledged before the work can go on.
    EXPECT_FALSE(card().resumeButton()->isEnabled());

    model.calls.clear();
    QTest::mouseClick(card().acknowledgeButton(), Qt::LeftButton);
    // Acknowledging saves the session but leaves the status line alone; the event itself stays
    // active.
    EXPECT_EQ(model.calls, (QStringList{"setSession", "persist"}));
    EXPECT_TRUE(model.session().complicationAcknowledged);
    EXPECT_FALSE(card().acknowledgeButton()->isEnabled());
    EXPECT_TRUE(card().resumeButton()->isEnabled());

    model.calls.clear();
    QTest::mouseClick(card().resumeButton(), Qt::LeftButton);
    // Resuming also puts the current stage's task back in the status line, before the save.
    EXPECT_EQ(model.calls, (QStringList{"setSession", "setStatus " + stageTask(3), "persist"}));
    EXPECT_FALSE(model.session().complication.has_value());
    EXPECT_EQ(task().status()->text(), stageTask(3));
    EXPECT_FALSE(card().isVisible());
}

TEST_F(PracticeFixture, EventFromTheModelShowsItsCueAndFinishingOpensTheJournal) {
    TrainingSession session;
    // The scenario is written for "plan", the stage a default session stands at. `inject` reports
    // whether it took the event, and without it the card would have nothing to show.
    ASSERT_TRUE(session.inject(TeachingScenario{"plan-wrongLevel", "plan", Complication::wrongLevel,
                                                "Ассистент называет другой уровень", "Что проверить?"}));
    arrange(session);
    ASSERT_TRUE(card().cue()->isVisible());
    EXPECT_EQ(card().cue()->text(), QStringLiteral("Ассистент называет другой уровень"));
    EXPECT_TRUE(card().cue()->font().bold());
    // The scenario's own question takes the place of the prompt that an event raised by hand gets.
    EXPECT_EQ(card().reviewPrompt()->text(), QStringLiteral("Что проверить?"));
    EXPECT_FALSE(card().resumeButton()->isVisible());  // critical, and no instructor panel

    model.calls.clear();
    QTest::mouseClick(card().finishButton(), Qt::LeftButton);
    // The session is marked as ended first, then the journal opens, and the save follows with the
    // ended state in it.
    EXPECT_EQ(model.calls, (QStringList{"setSession", "open review", "persist"}));
    EXPECT_TRUE(model.session().ended);
}

}  // namespace
}  // namespace varnholt
