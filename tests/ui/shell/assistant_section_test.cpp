// The assistant section in the window: the sidebar row and the launch argument lead to
// its screen, the screen passes the root model's context with a comment, and leaving the
// section ends dictation while the dictated text waits for the doctor's return.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "assistant_screen/assistant_fakes.h"
#include "assistant_screen/assistant_view.h"
#include "assistant_screen/chat_list.h"
#include "shell/dashboard_fixture.h"
#include "shell/section_sidebar.h"
#include "shell/window_fixture.h"
#include "spin_until.h"
#include "theme/action_icon.h"
#include "theme/corvasse_navigation_button.h"
#include "typed_text.h"

namespace varnholt {
namespace {

/// The dashboard over a root model whose assistant dictates through fakes.
struct AssistantSection : test::DashboardFixture {
    // The model gets its services from here, and the tests steer the same objects: they report
    // words through the recognizer and read whether the microphone runs.
    test::FakeAssistantServices fakes;

    // Builds the model by hand because the fakes enter through the last constructor argument. The
    // wait for exposure comes last, so the tests click on a window that is already on screen.
    void SetUp() override {
        model = std::make_unique<LabModel>(
            QStringList{QStringLiteral("varnholt")}, folder.preferences(), ResourceBundle(folder.bundle()),
            CaseStorage{folder.path(QStringLiteral("cases")), folder.keys}, nullptr, fakes.services());
        dashboard = std::make_unique<LabDashboard>(model.get(), folder.preferences());
        dashboard->resize(1360, 880);
        dashboard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    }
    // Destroying the dashboard does not reach screens already handed to deleteLater(), and no
    // event loop runs afterwards to remove them. They are flushed here, while the model is still
    // alive.
    void TearDown() override {
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null when another section's screen is shown. The tests ask again after each change of
    // section instead of keeping a pointer to a screen that may have been replaced.
    AssistantView* screen() const { return qobject_cast<AssistantView*>(dashboard->shownScreen()); }
};

// Clicks the row itself instead of setting the section on the model, so the way from sidebar to
// model to screen is covered too.
TEST_F(AssistantSection, TheSidebarRowShowsTheScreenUnderItsTitle) {
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::assistant), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::assistant);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(test::showsLabel(dashboard.get(), QStringLiteral("Модель и голос")));
    EXPECT_TRUE(test::showsLabel(screen(), QStringLiteral("Модель Ombrisk · Mac Vozuvu")));
}

TEST_F(AssistantSection, AQueuedCommentCarriesTheRootModelsContext) {
    go(LabSection::assistant);
    ASSERT_NE(screen(), nullptr);
    const QString comment = QStringLiteral("Поясничный доступ: проверить корешок");
    test::type(screen()->editor(), comment);
    QTest::mouseClick(screen()->queueButton(), Qt::LeftButton);
    ASSERT_EQ(model->assistant()->feedback().size(), 1u);
    // The expected context is computed from the same comment by the root model, so the test does
    // not fix its wording, only that the queued entry carries it unchanged.
    EXPECT_EQ(QString::fromStdString(model->assistant()->feedback().front().context), model->assistantContext(comment));
}

TEST_F(AssistantSection, LeavingTheSectionEndsDictationAndTheTextWaits) {
    go(LabSection::assistant);
    ASSERT_NE(screen(), nullptr);
    QTest::mouseClick(screen()->microphoneButton(), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return model->assistant()->recording(); }));
    fakes.recognizer->report(QStringLiteral("продиктовано"));
    // The words must be in the transcript before the section is left. Otherwise the last check
    // could fail because the report came too late, not because the text was lost.
    ASSERT_TRUE(test::spinUntil([&] { return model->assistant()->transcript() == QStringLiteral("продиктовано"); }));

    go(LabSection::library);
    // The model's flag and the microphone are checked separately, since the flag could drop while
    // the device went on running.
    EXPECT_FALSE(model->assistant()->recording());
    EXPECT_FALSE(fakes.microphone->running);

    go(LabSection::assistant);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->microphoneButton()->title(), QStringLiteral("Микрофон"));
    // The test never types this text. It came from the recognizer into the model's transcript, and
    // the editor must show it again on return.
    EXPECT_EQ(screen()->editor()->toPlainText(), QStringLiteral("продиктовано"));
}

using AssistantLaunch = test::WindowFixture;

TEST_F(AssistantLaunch, TheSectionArgumentOpensTheScreen) {
    startWindow({QStringLiteral("--section"), QStringLiteral("assistant")});
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::assistant);
    EXPECT_NE(qobject_cast<AssistantView*>(dashboard()->shownScreen()), nullptr);
}

TEST_F(AssistantLaunch, TheSelectedRowIsInViewOfTheSidebar) {
    // At the window's first size the rows are taller than the sidebar's room for them.
    startWindow({QStringLiteral("--section"), QStringLiteral("assistant")});
    test::settle();
    SectionSidebar* sidebar = dashboard()->sidebar();
    // isVisible() stays true for a row scrolled out of sight, so the visible region, which is
    // clipped by the parents, is measured as well. The full height must show: a row 40 pixels high
    // with 30 showing does not count.
    const auto inView = [&](LabSection section) {
        QWidget* row = sidebar->row(section);
        const QRect shown = row->visibleRegion().boundingRect();
        return row->isVisible() && shown.height() == row->height();
    };
    EXPECT_TRUE(inView(LabSection::assistant));
    // Choosing a row at the other end brings that one into view.
    model->setSection(LabSection::patients);
    test::settle();
    EXPECT_TRUE(inView(LabSection::patients));
    // Going back to the first row checks scrolling in the other direction as well.
    model->setSection(LabSection::assistant);
    test::settle();
    EXPECT_TRUE(inView(LabSection::assistant));
}

TEST_F(AssistantLaunch, AtTheLeastWindowSizeNothingIsCutAndThePageScrolls) {
    startWindow({QStringLiteral("--section"), QStringLiteral("assistant")});
    // A fixed size overrides the minimum the layout asks for, so content that needs more room
    // shows up as a cut tile and not as a larger window.
    window->setFixedSize(733, 659);
    test::settle();
    auto* view = qobject_cast<AssistantView*>(dashboard()->shownScreen());
    ASSERT_NE(view, nullptr);
    for (ActionIcon* tile : {view->checkButton(), view->microphoneButton(), view->sendButton(), view->speakButton(),
                             view->queueButton(), view->exportButton()}) {
        SCOPED_TRACE(tile->title().toStdString());
        EXPECT_GE(tile->width(), tile->minimumSizeHint().width());
        // A narrow tile may need more height for its title, so the height is checked against the
        // width the tile really got.
        EXPECT_GE(tile->height(), tile->heightForWidth(tile->width()));
        // Not cut at the right by the page either.
        const QRect onPage(tile->mapTo(view->page()->widget(), QPoint()), tile->size());
        // QRect::right() is the last column inside the rectangle, hence the minus one: in a
        // viewport 700 wide, a tile at 500 with width 200 ends at 699 and just fits.
        EXPECT_LE(onPage.right(), view->page()->viewport()->width() - 1);
    }
    EXPECT_LE(view->page()->widget()->width(), view->page()->viewport()->width());
    QLabel* count = view->queueCount();
    EXPECT_GE(count->width(), count->sizeHint().width());
    // The size hint of a label that wraps can be narrower than its text, so the text's own width
    // on one line is compared too.
    EXPECT_GE(count->width(), count->fontMetrics().horizontalAdvance(count->text()));
    EXPECT_GE(view->chat()->height(), 170);
    // The blocks are taller than the window: the page scrolls to the last of them.
    QScrollBar* bar = view->page()->verticalScrollBar();
    // Without a range to scroll, the next step would leave the page where it was and the last
    // check would say nothing about scrolling.
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    test::settle();
    // Any visible part of the button is enough here; its full size was checked above.
    EXPECT_FALSE(view->exportButton()->visibleRegion().isEmpty());
}

}  // namespace
}  // namespace varnholt
