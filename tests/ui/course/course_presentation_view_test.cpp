// The course presentation: the picker, the page rules of "Назад", "Далее" and the page
// buttons with the counter, the body of each page, the first page again after any change
// of module, the screen without a module, the materials' links and "К программе".
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "course/course_presentation_view.h"
#include "course/presentation_card.h"
#include "course_fixture.h"
#include "opened_addresses.h"
#include "theme/action_icon.h"
#include "theme/corvasse_button.h"
#include "theme/eliding_combo_box.h"

namespace varnholt {
namespace {

using test::FixedCourseModel;

// Drives a real presentation screen over a model held in memory and reads back what it shows. A
// test first calls show or showFixture, since model and view are null until then; it then acts on
// the view by click, key or setPage, or changes the model behind it. Expectations compare the page
// index, heading, counter, button states and body rows after such a step. The view is built on a
// reference to the model, so model is declared first and is destroyed after view. The bundle
// carries no web pages, as these tests need none.
struct PresentationTest : ::testing::Test {
    test::RoundsBundle bundle{false};
    std::unique_ptr<FixedCourseModel> model;
    std::unique_ptr<CoursePresentationView> view;

    void show(std::vector<CourseModule> modules, std::vector<SourceRecord> sources, const QString& selected) {
        model = std::make_unique<FixedCourseModel>(std::move(modules), std::move(sources), bundle.folder());
        // Chosen before the view exists, so the view meets this module as its starting state and
        // not through a change signal.
        model->setSelectedModule(selected);
        view = std::make_unique<CoursePresentationView>(*model, nullptr);
        view->resize(1100, 760);
        view->show();
        // Visibility checks and mouse clicks need a window that is really on screen. ASSERT_TRUE
        // works only in a function returning void, so the show helpers hand their results over
        // through the members.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void showFixture(const QString& selected) {
        show(test::readCourse(test::courseFixtures()), test::fixtureSources(), selected);
    }
    // Keeps one entry per body row, empty texts included, unlike layoutTexts, which drops them. A
    // row of an unexpected kind therefore spoils the comparison instead of vanishing from it.
    QStringList bodyTexts() const {
        QStringList texts;
        for (const QWidget* row : view->card()->bodyRows()) texts.push_back(test::shownText(row));
        return texts;
    }
    /// The index of the page whose button shows the filled circle.
    int litPageButton() const {
        // Stays -1 when no button is lit, which matches no page index, so a missing mark fails the
        // caller's comparison too.
        int lit = -1;
        for (int index = 0; index < 5; ++index)
            if (view->pageButton(index)->symbolName() == QStringLiteral("circle.inset.filled")) {
                EXPECT_EQ(lit, -1) << "two lit page buttons";
                lit = index;
            }
        return lit;
    }
};

TEST_F(PresentationTest, PagingFollowsItsRulesAndTheCounterCountsFromOne) {
    showFixture(QStringLiteral("A1"));
    enum class Press { none, back, next, page1, page3, page5 };
    struct Step {
        Press press;
        int page;
        const char* heading;
        bool backEnabled;
        bool nextEnabled;
        const char* counter;
    };
    // The steps build on one another: each starts on the page the one before left. After page5 has
    // left index 4, back gives index 3 and the counter "4 / 5", the index plus one. A step
    // inserted or removed shifts the expectations of those after it.
    const Step steps[] = {
        {Press::none, 0, "Модуль с источниками", false, true, "1 / 5"},
        {Press::back, 0, "Модуль с источниками", false, true, "1 / 5"},  // disabled: nothing
        {Press::next, 1, "Цели занятия", true, true, "2 / 5"},
        {Press::page3, 2, "Практическое задание", true, true, "3 / 5"},
        {Press::next, 3, "Разбор и критерии", true, true, "4 / 5"},
        {Press::next, 4, "Материалы к модулю", true, false, "5 / 5"},
        {Press::next, 4, "Материалы к модулю", true, false, "5 / 5"},  // disabled: nothing
        {Press::page5, 4, "Материалы к модулю", true, false, "5 / 5"},
        {Press::back, 3, "Разбор и критерии", true, true, "4 / 5"},
        {Press::page1, 0, "Модуль с источниками", false, true, "1 / 5"},
    };
    for (const Step& step : steps) {
        switch (step.press) {
            case Press::none:
                break;
            case Press::back:
                QTest::mouseClick(view->backButton(), Qt::LeftButton);
                break;
            case Press::next:
                QTest::mouseClick(view->nextButton(), Qt::LeftButton);
                break;
            case Press::page1:
                QTest::mouseClick(view->pageButton(0), Qt::LeftButton);
                break;
            case Press::page3:
                QTest::mouseClick(view->pageButton(2), Qt::LeftButton);
                break;
            case Press::page5:
                QTest::mouseClick(view->pageButton(4), Qt::LeftButton);
                break;
        }
        const QString at = QString::fromUtf8(step.heading);
        EXPECT_EQ(view->page(), step.page) << step.heading;
        EXPECT_EQ(view->card()->heading(), at);
        EXPECT_EQ(view->backButton()->isEnabled(), step.backEnabled) << step.heading;
        EXPECT_EQ(view->nextButton()->isEnabled(), step.nextEnabled) << step.heading;
        EXPECT_EQ(view->card()->counter(), QString::fromUtf8(step.counter));
        // One comparison covers two faults: a lit button of the wrong page, and none lit at all,
        // where the helper gives -1.
        EXPECT_EQ(litPageButton(), step.page);
    }
    // The last step ended on page 0, so this also shows that the button of the current page stays
    // enabled, unlike back and next at their ends.
    for (int index = 0; index < 5; ++index) EXPECT_TRUE(view->pageButton(index)->isEnabled());
}

TEST_F(PresentationTest, EachPageShowsItsPartOfTheModule) {
    struct Case {
        const char* module;
        int page;
        QStringList body;
    };
    const Case cases[] = {
        {"A1", 0, {"Краткое содержание модуля A1."}},
        {"A1", 1, {"Первая цель", "Вторая цель"}},
        {"A1", 2, {"Практика модуля A1."}},
        {"A1", 3, {"Критерии модуля A1."}},
        // Catalogue order, each once, whatever the module's own list says.
        {"A1", 4, {"s-a · Первый источник", "s-c · Второй источник"}},
        {"B2", 1, {}},  // no goals: the heading alone
        {"B2", 4, {}},  // no source with a web address: the heading alone
    };
    showFixture(QStringLiteral("A1"));
    for (const Case& c : cases) {
        // The module has to be chosen before the page, because a change of module returns the view
        // to page 0. Going from A1 page 4 to B2 page 1 passes through B2 page 0. While the id
        // stays A1 the model emits nothing, and setPage alone moves the view.
        model->setSelectedModule(QString::fromUtf8(c.module));
        view->setPage(c.page);
        EXPECT_EQ(bodyTexts(), c.body) << c.module << " page " << c.page;
        EXPECT_EQ(view->card()->moduleMark(), QStringLiteral("L5–S1 · МОДУЛЬ ") + QString::fromUtf8(c.module));
    }
}

TEST_F(PresentationTest, AMaterialLinkOpensItsAddressInTheBrowser) {
    // Stands before the click so that the address opened by it is recorded.
    test::OpenedAddresses opened;
    showFixture(QStringLiteral("A1"));
    view->setPage(4);
    const auto links = view->card()->findChildren<CaptionLink*>();
    ASSERT_EQ(links.size(), 2);
    QTest::mouseClick(links.at(0), Qt::LeftButton);
    // Comparing the whole list also proves that one click opens one address and not several.
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
}

TEST_F(PresentationTest, AnyChangeOfModuleShowsItsFirstPage) {
    showFixture(QStringLiteral("A1"));
    ElidingComboBox* picker = view->picker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("A1 · Модуль с источниками"));
    EXPECT_EQ(picker->currentIndex(), 0);

    // Through the picker, as the user does it.
    view->setPage(3);
    picker->setFocus();
    // Down moves the picker from index 0 to index 1, which is B2. The choice must reach the model,
    // and the page must drop from 3 to 0.
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(model->selectedModule(), QStringLiteral("B2"));
    EXPECT_EQ(view->page(), 0);
    EXPECT_EQ(view->card()->heading(), QStringLiteral("Модуль без известных источников"));

    // By anyone else, e.g. the course screen.
    view->setPage(2);
    // The model changes without the picker being touched, so the picker has to follow the signal:
    // C3 is the third entry, index 2.
    model->setSelectedModule(QStringLiteral("C3"));
    EXPECT_EQ(view->page(), 0);
    EXPECT_EQ(picker->currentIndex(), 2);
    EXPECT_EQ(view->card()->counter(), QStringLiteral("1 / 5"));
}

TEST_F(PresentationTest, WithoutAMatchingModuleOnlyThePickerAndTheWayToTheCourseShow) {
    // No fixture module has the id Z9, so the model holds a choice that matches nothing.
    showFixture(QStringLiteral("Z9"));
    EXPECT_TRUE(view->picker()->isVisible());
    EXPECT_EQ(view->picker()->currentIndex(), -1);
    EXPECT_TRUE(view->courseButton()->isVisible());
    EXPECT_FALSE(view->card()->isVisible());
    EXPECT_FALSE(view->nextButton()->isVisible());

    model->setSelectedModule(QStringLiteral("A1"));
    EXPECT_TRUE(view->card()->isVisible());
    // The model still has A1 selected after this; the card must go because the list no longer
    // holds that module, not because the choice changed.
    model->setModules({});
    EXPECT_FALSE(view->card()->isVisible());
    EXPECT_EQ(view->picker()->count(), 0);
}

TEST_F(PresentationTest, TheWayToTheCourseAsksForTheCourseSection) {
    show(test::readCourse(test::shippedBundle()), test::shippedSources(), QStringLiteral("01"));
    EXPECT_EQ(view->picker()->count(), 18);
    EXPECT_EQ(view->courseButton()->title(), QStringLiteral("К программе"));
    EXPECT_EQ(view->courseButton()->systemImage(), QStringLiteral("graduationcap"));
    QTest::mouseClick(view->courseButton(), Qt::LeftButton);
    // The test's model merely counts the request, so this checks that the button asks once, not
    // that another screen appears.
    EXPECT_EQ(model->courseOpenings, 1);
}

}  // namespace
}  // namespace varnholt
