// The course screen: the module list with the chosen row lit, the card of the chosen
// module with its sources in catalogue order, the screen without modules or without a
// match, and the clinical-rounds sheet with and without its page.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QTest>

#include <gtest/gtest.h>

#include "course/course_card.h"
#include "course/course_list_buttons.h"
#include "course/course_view.h"
#include "course/rounds_sheet.h"
#include "course_fixture.h"
#include "lesson_views/local_cell_player.h"
#include "lessons/lantrel_player.h"
#include "opened_addresses.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

using test::FixedCourseModel;
using test::RoundsBundle;

/// How long a page gets to load or answer.
constexpr int kPageWaitMs = 15000;

// Shows the course screen over a model held in memory and checks it through its widgets, its flags
// and, for the rounds sheet, scripts run in the web page. The show helpers create model and view,
// which are null before that, and the helpers here then read the card's texts and the lit rows. A
// click or a change in the model travels through the model's signals back to the screen, where the
// test looks at the outcome. Tests that need the rounds page bring their own RoundsBundle, as the
// member has no pages. Teardown removes the view while the model still exists.
struct CourseViewTest : ::testing::Test {
    RoundsBundle bundle{false};
    std::unique_ptr<FixedCourseModel> model;
    std::unique_ptr<CourseView> view;

    void show(std::vector<CourseModule> modules, std::vector<SourceRecord> sources, const QString& selected,
              const QString& bundleFolder) {
        model = std::make_unique<FixedCourseModel>(std::move(modules), std::move(sources), bundleFolder);
        model->setSelectedModule(selected);
        // Choosing the starting module may itself count as a selection: "A1" differs from the
        // model's default "01" and gives 1, while "01" gives 0. Resetting lets tests count their
        // own choices from zero.
        model->selections = 0;
        view = std::make_unique<CourseView>(*model, LantrelServices{}, nullptr);
        view->resize(1200, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void showShipped() {
        show(test::readCourse(test::shippedBundle()), test::shippedSources(), QStringLiteral("01"), bundle.folder());
    }
    void showFixture(const QString& selected) {
        show(test::readCourse(test::courseFixtures()), test::fixtureSources(), selected, bundle.folder());
    }
    // Without a card this gives an empty list, so callers can compare texts without checking for
    // null first.
    QStringList cardTexts() const { return view->card() ? test::layoutTexts(view->card()->layout()) : QStringList(); }
    /// Ids of the rows lit as chosen.
    QStringList litRows() const {
        QStringList lit;
        for (const CourseModule& module : model->modules()) {
            const QString id = QString::fromStdString(module.id);
            // A row counts as lit when its ground equals the one moduleRowGround gives for a
            // chosen row. The lookup is dereferenced unchecked, so the view must have a row for
            // every module in the model.
            if (view->moduleRow(id)->ground() == moduleRowGround(true)) lit.push_back(id);
        }
        return lit;
    }
    ~CourseViewTest() override {
        // The view goes first because it was built on a reference to the model. Objects handed to
        // deleteLater wait for an event loop, so the pending deletions are then delivered by hand,
        // for all receivers, before the next test starts.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(CourseViewTest, ChoosingARowLightsExactlyThatRowAndShowsItsCard) {
    showShipped();
    ASSERT_EQ(model->modules().size(), 18u);
    EXPECT_EQ(litRows(), QStringList{QStringLiteral("01")});
    // value(0) gives an empty string if the card is missing, so the check fails without reading
    // outside the list.
    EXPECT_EQ(cardTexts().value(0), QStringLiteral("МОДУЛЬ 01"));
    // The rows stand in the course's order under the rounds button.
    int previousTop = view->findChild<GroundButton*>(QStringLiteral("roundsButton"))->y();
    for (const CourseModule& module : model->modules()) {
        GroundButton* row = view->moduleRow(QString::fromStdString(module.id));
        ASSERT_NE(row, nullptr);
        // Strict growth starting from the rounds button proves the order and rules out two rows at
        // the same height.
        EXPECT_GT(row->y(), previousTop) << module.id;
        previousTop = row->y();
    }

    GroundButton* fifth = view->moduleRow(QStringLiteral("05"));
    QTest::mouseClick(fifth, Qt::LeftButton);
    EXPECT_EQ(model->selectedModule(), QStringLiteral("05"));
    EXPECT_EQ(litRows(), QStringList{QStringLiteral("05")});
    // Kept to compare by address below: the same pointer after the second click means that the
    // card was not built anew.
    const QWidget* card = view->card();
    EXPECT_EQ(cardTexts().mid(0, 2), (QStringList{QStringLiteral("МОДУЛЬ 05"), QStringLiteral("Сторона и уровень")}));

    QTest::mouseClick(fifth, Qt::LeftButton);  // the same again: nothing changes
    // The first click raised the count from 0 to 1. The second meets an unchanged id, where the
    // model returns before counting or emitting.
    EXPECT_EQ(model->selections, 1);
    EXPECT_EQ(view->card(), card);
    EXPECT_EQ(litRows(), QStringList{QStringLiteral("05")});
}

/// Whether `row` lies wholly inside the visible part of the module list.
bool rowInView(const CourseView& view, const QWidget* row) {
    const auto* list = view.findChild<QScrollArea*>(QStringLiteral("courseModuleList"));
    const QRect shown(QPoint(0, 0), list->viewport()->size());
    // The row's corner is translated into viewport coordinates, so scrolling is accounted for. A
    // row starting 10 pixels above the visible part gets y = -10 and fails, as does one whose
    // lower edge sticks out.
    return shown.contains(QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size()));
}

TEST_F(CourseViewTest, TheChosenRowIsScrolledIntoViewOnArrivalAndWhenTheChoiceChangesElsewhere) {
    // Built by hand instead of through show, whose window is 800 high; this test wants 480 so that
    // the list has to scroll.
    model = std::make_unique<FixedCourseModel>(test::readCourse(test::shippedBundle()), test::shippedSources(),
                                               bundle.folder());
    model->setSelectedModule(QStringLiteral("18"));  // far down, as "to the programme" leaves it
    view = std::make_unique<CourseView>(*model, LantrelServices{}, nullptr);
    view->resize(1200, 480);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
    // Guards the test itself: if the whole list fitted, the checks below would pass without any
    // scrolling.
    ASSERT_FALSE(rowInView(*view, view->moduleRow(QStringLiteral("01"))));  // the list is taller than the screen
    EXPECT_TRUE(rowInView(*view, view->moduleRow(QStringLiteral("18"))));

    // The jumps go both ways, from 18 up to 01, down to 17 and up to 09. No events are processed
    // in between, so the row must be in view by the time setSelectedModule returns.
    for (const char* id : {"01", "17", "09"}) {
        model->setSelectedModule(QString::fromUtf8(id));
        EXPECT_TRUE(rowInView(*view, view->moduleRow(QString::fromUtf8(id)))) << id;
    }

    // Shown again after being hidden with another module chosen meanwhile.
    view->hide();
    // The loop left 09 chosen, so this is a real change and the model does emit while the view is
    // hidden.
    model->setSelectedModule(QStringLiteral("18"));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowInView(*view, view->moduleRow(QStringLiteral("18"))));
}

TEST_F(CourseViewTest, RowsShowTheMinutesEvenWhenThereAreNone) {
    showFixture(QStringLiteral("A1"));
    const std::pair<const char*, const char*> cases[] = {{"A1", "0 мин"}, {"B2", "90 мин"}, {"C3", "45 мин"}};
    for (const auto& [id, minutes] : cases) {
        GroundButton* row = view->moduleRow(QString::fromUtf8(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(test::layoutTexts(row->layout()).contains(QString::fromUtf8(minutes))) << id;
    }
}

TEST_F(CourseViewTest, CardListsEverythingInOrderAndOnlyTheCatalogueSourcesWithAWebAddress) {
    const QString note = QString::fromUtf8(kProgrammeNote);
    struct Case {
        const char* id;
        QStringList expected;
    };
    // The lists hold what layoutTexts reads from top to bottom. The lone "—" is not a label but
    // what shownText gives for a widget one pixel high, here the divider. A2-style omissions
    // cannot slip through, since whole lists are compared, order included.
    const Case cases[] = {
        // The module names its sources out of order, twice, and one the catalogue lacks.
        {"A1",
         {"МОДУЛЬ A1", "Модуль с источниками", "Краткое содержание модуля A1.", "Цели занятия", "• Первая цель",
          "• Вторая цель", "Практическое задание", "Практика модуля A1.", "Разбор с преподавателем",
          "Критерии модуля A1.", "—", "s-a · Первый источник", "s-c · Второй источник", note}},
        // No known source with a web address (unknown, a space, empty, a local file, a
        // relative address) and no goals: the divider stands right above the note.
        {"B2",
         {"МОДУЛЬ B2", "Модуль без известных источников", "Краткое содержание модуля B2.", "Цели занятия",
          "Практическое задание", "Практика модуля B2.", "Разбор с преподавателем", "Критерии модуля B2.", "—", note}},
    };
    showFixture(QStringLiteral("A1"));
    for (const Case& c : cases) {
        // For the first case the id is already A1 and nothing is emitted, so the card read is the
        // one built at the start; the second case reads a card made after a change.
        model->setSelectedModule(QString::fromUtf8(c.id));
        EXPECT_EQ(cardTexts(), c.expected) << c.id;
    }
}

TEST_F(CourseViewTest, ANarrowCardWrapsAndCutsItsLinksInsteadOfScrollingSideways) {
    showShipped();
    view->resize(760, 700);  // the card area is some 400 points wide
    QCoreApplication::processEvents();
    const auto* area = view->findChild<QScrollArea*>(QStringLiteral("courseCardArea"));
    ASSERT_NE(area, nullptr);
    // The card must fit the viewport and not just hide its scroll bar, otherwise its right edge
    // would be cut off.
    EXPECT_LE(view->card()->width(), area->viewport()->width());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    const auto links = view->card()->findChildren<CaptionLink*>();
    ASSERT_EQ(links.size(), 1);
    // U+2026 is the ellipsis. shownText is asked here because the test is about the visible,
    // shortened text.
    EXPECT_TRUE(links.front()->shownText().endsWith(QChar(0x2026)));
}

TEST_F(CourseViewTest, ASourceLinkOpensItsAddressInTheBrowser) {
    test::OpenedAddresses opened;
    showFixture(QStringLiteral("A1"));
    const auto links = view->card()->findChildren<CaptionLink*>();
    ASSERT_EQ(links.size(), 2);
    QTest::mouseClick(links.at(1), Qt::LeftButton);
    // The second source has a plain http address with a query, so this also checks that the query
    // reaches the browser unchanged.
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("http://example.org/c?x=1"))});
}

TEST_F(CourseViewTest, WithoutAMatchingModuleTheCardStaysEmptyAndWithoutModulesTheListHasNoRows) {
    showFixture(QStringLiteral("Z9"));
    EXPECT_EQ(view->card(), nullptr);
    EXPECT_TRUE(litRows().isEmpty());
    model->setSelectedModule(QStringLiteral("C3"));
    EXPECT_NE(view->card(), nullptr);

    // C3 stays selected in the model while its module disappears, so both the card and the row
    // must go because of the list alone.
    model->setModules({});
    EXPECT_EQ(view->card(), nullptr);
    EXPECT_EQ(view->moduleRow(QStringLiteral("C3")), nullptr);
    EXPECT_TRUE(view->findChild<GroundButton*>(QStringLiteral("roundsButton"))->isVisible());
    // findChildren searches the whole tree and would count rows that are merely hidden or awaiting
    // a deferred delete, so the old rows must be gone already.
    EXPECT_EQ(view->findChildren<GroundButton*>().size(), 1);  // the rounds button alone
}

TEST_F(CourseViewTest, WithoutTheRoundsPageTheSheetOnlySaysSoAndCloses) {
    showShipped();
    // Created before the click so that it catches both changes of the flag, opening and closing,
    // which make the 2 expected below.
    QSignalSpy changes(view.get(), &CourseView::roundsChanged);
    QTest::mouseClick(view->findChild<GroundButton*>(QStringLiteral("roundsButton")), Qt::LeftButton);
    ASSERT_TRUE(view->rounds());
    RoundsSheet* sheet = view->roundsSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->player(), nullptr);
    const auto buttons = sheet->findChildren<CorvasseButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("Закрыть · разборы недоступны"));

    // A QPointer turns null when its object is destroyed, which makes the deletion observable. The
    // sheet outlives its closing until the deferred deletes are delivered below.
    QPointer<RoundsSheet> gone(sheet);
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_FALSE(view->rounds());
    EXPECT_EQ(changes.size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

/// The result of `script` in the main frame of the sheet's module.
QVariant evaluate(const RoundsSheet& sheet, const QString& script) {
    // runJavaScript returns at once and answers through the callback, so qWaitFor runs the event
    // loop until the flag is set. Without an answer in time the expectation fails and the result
    // is an invalid QVariant, read as an empty string or false.
    bool answered = false;
    QVariant result;
    sheet.player()->host()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kPageWaitMs)) << script.toStdString();
    return result;
}

/// Waits until the sheet's module has loaded and been told its state.
bool loaded(const RoundsSheet& sheet) {
    // Gives false once the time is up, so callers assert on it before they question the page.
    return QTest::qWaitFor([&] { return !sheet.player()->host()->loading() && sheet.player()->host()->lastScript(); },
                           kPageWaitMs);
}

/// Waits until the module of a sheet closed by now has been disposed of.
void waitForDisposal(QPointer<LantrelPlayer> host) {
    // Deferred deletes are delivered first so that a closed sheet can go; the player may take
    // longer, hence the wait. The pointer is a QPointer taken before closing, as the sheet can no
    // longer be asked for it afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isNull(); }, kPageWaitMs));
}

TEST_F(CourseViewTest, TheRoundsSheetRunsTheRoundsPageOnTheCourseTopicAndItsBackLinkClosesIt) {
    RoundsBundle withPage(true);
    show(test::readCourse(test::shippedBundle()), test::shippedSources(), QStringLiteral("01"), withPage.folder());
    QTest::mouseClick(view->findChild<GroundButton*>(QStringLiteral("roundsButton")), Qt::LeftButton);
    RoundsSheet* sheet = view->roundsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->player(), nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->player()->page(), QUrl::fromLocalFile(withPage.page()));
    EXPECT_EQ(sheet->minimumSize(), kRoundsSheetMinimumSize);
    EXPECT_EQ(sheet->size(), kRoundsSheetIdealSize);  // the screen has room for it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(loaded(*sheet));
    EXPECT_EQ(evaluate(*sheet, QStringLiteral("window.lantrelStart.topic")).toString(), QStringLiteral("course"));

    QPointer<LantrelPlayer> host(sheet->player()->host());
    // The answer is not used, but evaluate returns after the script has run. The request to close
    // may reach the view later, so the flag is waited for.
    evaluate(*sheet, QStringLiteral("document.getElementById('back').click()"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->rounds(); }, kPageWaitMs));
    // The local bundle is destroyed when the test body ends, ahead of the fixture's members, so
    // the player should be gone before its folder is.
    waitForDisposal(host);
}

TEST_F(CourseViewTest, TheRoundsModulePausesWhileTheWindowIsMinimisedAndEveryOpeningIsANewModule) {
    RoundsBundle withPage(true);
    show(test::readCourse(test::shippedBundle()), test::shippedSources(), QStringLiteral("01"), withPage.folder());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setRounds(true);
    RoundsSheet* sheet = view->roundsSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(loaded(*sheet));
    // Gives the first argument of every entry in the page's lantrelReceived list as compact JSON,
    // in order of arrival, so "[false,true]" means two entries. It questions the open sheet and
    // must not be called after closing.
    const auto told = [&] {
        return evaluate(*sheet, QStringLiteral("JSON.stringify(window.lantrelReceived.map(function (r) {"
                                               " return r.args[0]; }))"))
            .toString();
    };
    EXPECT_FALSE(sheet->suspended());
    EXPECT_EQ(told(), QStringLiteral("[false]"));
    // It is the course window that is minimised, not the sheet. The sheet's own flag has to follow
    // at once, whereas the page hears of it asynchronously and is polled.
    view->showMinimized();
    EXPECT_TRUE(sheet->suspended());
    EXPECT_TRUE(QTest::qWaitFor([&] { return told() == QStringLiteral("[false,true]"); }, kPageWaitMs))
        << told().toStdString();
    view->showNormal();
    EXPECT_FALSE(sheet->suspended());
    EXPECT_TRUE(QTest::qWaitFor([&] { return told() == QStringLiteral("[false,true,false]"); }, kPageWaitMs))
        << told().toStdString();

    // Closed by the window's own means (Escape), the flag follows and the module goes.
    QPointer<LantrelPlayer> first(sheet->player()->host());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(view->rounds());
    waitForDisposal(first);

    view->setRounds(true);
    // The first player has been seen to disappear by now, so a player found here cannot be the old
    // one reused.
    ASSERT_NE(view->roundsSheet(), nullptr);
    QPointer<LantrelPlayer> second(view->roundsSheet()->player()->host());
    EXPECT_NE(second, nullptr);
    view->setRounds(false);
    EXPECT_FALSE(view->rounds());
    waitForDisposal(second);
}

TEST_F(CourseViewTest, EscapeClosesTheRoundsSheetWhileItsPageHasTheFocus) {
    RoundsBundle withPage(true);
    show(test::readCourse(test::shippedBundle()), test::shippedSources(), QStringLiteral("01"), withPage.folder());
    view->setRounds(true);
    RoundsSheet* sheet = view->roundsSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // A widget gets the application's focus only within the active window, so the sheet is
    // activated before the web view is given it.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_TRUE(loaded(*sheet));

    // The focus goes where a click on the page puts it: the web view's own input widget,
    // and the page knows it has the focus.
    QWebEngineView* web = sheet->player()->view();
    web->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == web->focusProxy(); }, kPageWaitMs));
    // Needed besides the wait above: with no focus widget and no proxy, both sides there would be
    // null and compare equal.
    ASSERT_NE(web->focusProxy(), nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return evaluate(*sheet, QStringLiteral("document.hasFocus()")).toBool(); }, kPageWaitMs));

    QPointer<LantrelPlayer> host(sheet->player()->host());
    // Sent to the native window and not to the sheet widget as in the test above, so that the key
    // is routed to whatever has the focus, here the web view's input widget. It may pass through
    // the page first, so closing is waited for.
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->rounds(); }, kPageWaitMs));
    waitForDisposal(host);
}

}  // namespace
}  // namespace varnholt
