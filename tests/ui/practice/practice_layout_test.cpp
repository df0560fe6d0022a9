// The practice screen in the main window at the window's least size and at two larger
// ones, with a teaching event raised and the instructor panel open (the tallest optics
// column): the window keeps its size; every control is whole on the screen or within
// reach of a scroll area that scrolls to it; no control overlaps another or the operative
// field; nothing scrolls that has the room; the stage names are shown whole; and
// acknowledging the event leaves the focus, the column and the button beneath the
// pointer where they were.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "practice/event_card.h"
#include "practice/operative_stage.h"
#include "practice/optics_column.h"
#include "practice/practice_view.h"
#include "practice/route_column.h"
#include "shell/lab_fixture.h"
#include "shell/main_window.h"
#include "simulator/curriculum.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

struct WindowCase {
    const char* name;
    QSize size;
    /// The scroll areas that may scroll at this size (by object name); the others have room.
    QStringList mayScroll;
    /// Whether the optics follow the tool strip, there being no room for three columns.
    bool opticsFolded;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

const WindowCase kWindowCases[] = {
    {"least", {733, 600}, {"routeColumn", "centreColumn", "toolStrip"}, true},
    {"middle", {1000, 700}, {"routeColumn", "toolStrip", "opticsColumn"}, false},
    {"large", {1600, 1000}, {}, false},
};

/// `widget`'s rectangle in `window`'s coordinates.
QRect inWindow(const QWidget* widget, const QWidget* window) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

/// The part of `widget` that is on the screen: its rectangle cut to each of its ancestors.
QRect shownPart(const QWidget* widget, const QWidget* window) {
    QRect shown = inWindow(widget, window);
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        shown &= inWindow(ancestor, window);
    return shown;
}

/// The scroll area whose viewport `widget` is, or null.
const QScrollArea* scrollAreaOfViewport(const QWidget* widget) {
    const auto* area = widget ? qobject_cast<const QScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget ? area : nullptr;
}

/// Whether a scroll area scrolls along `bar`: it is meant to, and there is a way to go.
bool scrolls(const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
    return policy != Qt::ScrollBarAlwaysOff && bar->maximum() > 0;
}

/// Every ancestor that cuts `control` off must be a scroll area's viewport that scrolls in
/// that direction over content holding what it cuts off; returns what breaks that. Above
/// such a viewport, the control counts where scrolling would bring it: inside the viewport.
QString reachProblem(const QWidget* control, const QWidget* window) {
    QRect part = inWindow(control, window);
    for (const QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect place = inWindow(ancestor, window);
        const bool cutSideways = part.left() < place.left() || part.right() > place.right();
        const bool cutAbove = part.top() < place.top() || part.bottom() > place.bottom();
        if (!cutSideways && !cutAbove) continue;
        const QScrollArea* area = scrollAreaOfViewport(ancestor);
        if (!area) return QStringLiteral("cut off by a %1").arg(ancestor->metaObject()->className());
        if (!inWindow(area->widget(), window).contains(part))
            return QStringLiteral("beyond the content of %1").arg(area->objectName());
        if (cutSideways && !scrolls(area->horizontalScrollBar(), area->horizontalScrollBarPolicy()))
            return QStringLiteral("cut sideways by %1, which does not scroll so").arg(area->objectName());
        if (cutAbove && !scrolls(area->verticalScrollBar(), area->verticalScrollBarPolicy()))
            return QStringLiteral("cut by %1, which does not scroll so").arg(area->objectName());
        if (part.width() > place.width() || part.height() > place.height())
            return QStringLiteral("larger than the viewport of %1").arg(area->objectName());
        part.moveLeft(std::clamp(part.left(), place.left(), place.right() + 1 - part.width()));
        part.moveTop(std::clamp(part.top(), place.top(), place.bottom() + 1 - part.height()));
    }
    return {};
}

QString describe(const QWidget* control) {
    if (!control) return QStringLiteral("nothing");
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const QString text = button && !button->text().isEmpty() ? button->text() : control->accessibleName();
    return QStringLiteral("%1 \"%2\"")
        .arg(control->metaObject()->className(), text.isEmpty() ? control->objectName() : text);
}

struct PracticeLayout : ::testing::TestWithParam<WindowCase> {
    test::LabFolder folder;
    std::unique_ptr<LabModel> model;
    std::unique_ptr<MainWindow> window;
    PracticeView* view = nullptr;

    void SetUp() override {
        // A recoverable event raised by hand, with the instructor panel open.
        model = folder.start({QStringLiteral("--qa-event"), QStringLiteral("venousBleeding")});
        model->setHandsOn(true);
        model->setSection(LabSection::practice);
        window = std::make_unique<MainWindow>(model.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // By way of the least size, so that the larger ones also show the screen laid
        // out again after it was at its narrowest.
        window->resize(kWindowCases[0].size);
        settle();
        window->resize(GetParam().size);
        settle();
        view = window->findChild<PracticeView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        ASSERT_TRUE(model->session().complication.has_value());
        ASSERT_TRUE(model->showInstructor());
    }
    /// Lets the layouts, the deferred resizes and the scroll ranges settle.
    static void settle() {
        for (int round = 0; round < 5; ++round) QTest::qWait(20);
    }
    /// The shown controls of the screen: buttons, toggles, sliders and scroll bars.
    std::vector<QWidget*> controls() const {
        std::vector<QWidget*> found;
        for (QWidget* widget : view->findChildren<QWidget*>())
            if (widget->isVisible() &&
                (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget)))
                found.push_back(widget);
        return found;
    }
};

TEST_P(PracticeLayout, WindowKeepsItsSize) {
    EXPECT_EQ(window->size(), GetParam().size);
    EXPECT_TRUE(window->rect().contains(inWindow(view, window.get())));
    EXPECT_EQ(view->opticsFolded(), GetParam().opticsFolded);
    EXPECT_EQ(view->opticsColumn()->isVisible(), !GetParam().opticsFolded);
}

TEST_P(PracticeLayout, EveryControlIsWholeOnTheScreenOrInReachOfItsScrollArea) {
    const std::vector<QWidget*> shown = controls();
    ASSERT_GE(shown.size(), 30u);  // twelve tiles, the stage actions, toggles, sliders, event buttons
    for (const QWidget* control : shown) {
        const QString problem = reachProblem(control, window.get());
        EXPECT_TRUE(problem.isEmpty()) << describe(control).toStdString() << ": " << problem.toStdString();
    }
}

TEST_P(PracticeLayout, NothingLiesOnTheFieldAndNoControlOnAnother) {
    const OperativeStage* stage = view->operativeStage();
    const QRect field = shownPart(stage->field(), window.get());
    ASSERT_FALSE(field.isEmpty());
    // Only the stage's own header and banner lie over the field.
    for (const QWidget* widget : view->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget == stage || stage->isAncestorOf(widget) || widget->isAncestorOf(stage))
            continue;
        EXPECT_FALSE(shownPart(widget, window.get()).intersects(field)) << describe(widget).toStdString();
    }
    const std::vector<QWidget*> shown = controls();
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRect place = shownPart(shown[i], window.get());
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i])) continue;
            EXPECT_FALSE(place.intersects(shownPart(shown[j], window.get())))
                << describe(shown[i]).toStdString() << " and " << describe(shown[j]).toStdString();
        }
    }
}

TEST_P(PracticeLayout, OnlyWhatHasNoRoomScrolls) {
    for (const QScrollArea* area : view->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || GetParam().mayScroll.contains(area->objectName())) continue;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << area->objectName().toStdString();
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << area->objectName().toStdString();
    }
}

TEST_P(PracticeLayout, StageNamesAreShownWhole) {
    for (int position = 0; position < Curriculum::kStageCount; ++position) {
        const StageRow* row = view->routeColumn()->row(position);
        const QLabel* title = nullptr;
        for (const QLabel* label : row->findChildren<QLabel*>())
            if (label->text() == row->accessibleName()) title = label;
        ASSERT_NE(title, nullptr) << position;
        SCOPED_TRACE(title->text().toStdString());
        EXPECT_GE(title->width(), title->minimumSizeHint().width());
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        // Nothing cuts it sideways; above and below, the route scrolls.
        EXPECT_EQ(reachProblem(title, window.get()).toStdString(), "");
    }
}

TEST_P(PracticeLayout, AcknowledgingMovesNeitherTheFocusNorTheColumn) {
    EventCard* card = view->opticsColumn()->eventCard();
    CorvasseButton* acknowledge = card->acknowledgeButton();
    CorvasseButton* finish = card->finishButton();
    ASSERT_TRUE(acknowledge->isEnabled());
    QScrollArea* column = nullptr;
    for (QWidget* ancestor = card->parentWidget(); ancestor && !column; ancestor = ancestor->parentWidget())
        column = qobject_cast<QScrollArea*>(ancestor);
    ASSERT_NE(column, nullptr);
    // The user has scrolled down just far enough to see the button, and presses it.
    column->verticalScrollBar()->setValue(0);
    column->ensureWidgetVisible(acknowledge, 0, 0);
    settle();
    const QWidget* focus = window->focusWidget();  // the window's, whether it is active or not
    const int scrolled = column->verticalScrollBar()->value();
    const QPoint pointer = acknowledge->mapTo(window.get(), acknowledge->rect().center());
    const QPoint finishAt = finish->mapTo(window.get(), QPoint(0, 0));

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
    settle();
    ASSERT_TRUE(model->session().complicationAcknowledged);
    EXPECT_FALSE(acknowledge->isEnabled());
    EXPECT_EQ(window->focusWidget(), focus)
        << "now " << describe(window->focusWidget()).toStdString() << ", was " << describe(focus).toStdString();
    EXPECT_EQ(column->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(finish->mapTo(window.get(), QPoint(0, 0)), finishAt);
    const QWidget* beneath = window->childAt(pointer);
    EXPECT_TRUE(beneath == acknowledge || acknowledge->isAncestorOf(beneath)) << describe(beneath).toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PracticeLayout, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
