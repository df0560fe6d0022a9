// The operative recording's commands in the main window, each the way a user gives it:
// the evidence sheet from the header and from the DICOM screen, "Отметить кадр" from the
// menu and by its key, a journal bookmark leading to its moment in the operating room.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "practice/journal_list.h"
#include "practice/practice_view.h"
#include "practice/review_view.h"
#include "shell/dashboard_fixture.h"
#include "shell/section_sidebar.h"
#include "theme/corvasse_navigation_button.h"
#include "shell/window_fixture.h"
#include "spin_until.h"
#include "video/operative_media_controller.h"
#include "video_screen/corvasse_evidence_view.h"
#include "video_screen/evidence_player.h"
#include "video_screen/library_view.h"
#include "video_screen/video_workbench_view.h"

namespace varnholt {
namespace {

using test::buttonTitled;

/// The window-modal sheet shown over `window`; null when there is none.
QDialog* shownSheet(const QWidget* window) {
    for (QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal) return dialog;
    return nullptr;
}

QAction* trainingItem(const MainWindow& window, const QString& title) {
    for (QAction* action : window.trainingMenu()->actions())
        if (action->text() == title) return action;
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

class OperativeVideoCommands : public test::WindowFixture {
public:
    /// The window with the focus on no control.
    QWidget* unfocused() {
        window->centralWidget()->setFocus();
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : window.get();
    }
};

TEST_F(OperativeVideoCommands, TheHeaderAndTheDICOMScreenOpenTheEvidenceSheet) {
    startWindow({QStringLiteral("--section"), QStringLiteral("review")});
    struct Way {
        const char* what;
        std::function<void()> ask;
    };
    const Way ways[] = {
        {"the header's button",
         [&] { QTest::mouseClick(buttonTitled(dashboard(), QStringLiteral("Рекомендации и видео")), Qt::LeftButton); }},
        {"the DICOM screen's archive menu",
         [&] {
             ASSERT_NE(dicomScreen(), nullptr);
             for (auto* dropdown : dashboard()->shownScreen()->findChildren<DICOMToolbarDropdown*>())
                 if (dropdown->title() == QStringLiteral("Архив")) {
                     dropdown->rebuildMenu();
                     for (QAction* item : dropdown->menu()->actions())
                         if (item->text() == QStringLiteral("Рекомендации и видео")) {
                             ASSERT_TRUE(item->isEnabled());
                             item->trigger();
                             return;
                         }
                 }
             ADD_FAILURE() << "no archive item";
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_EQ(shownSheet(window.get()), nullptr);
        way.ask();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dashboard()->showReferences());
        QDialog* sheet = shownSheet(window.get());
        ASSERT_NE(qobject_cast<CorvasseEvidenceView*>(sheet), nullptr);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dashboard()->showReferences());
        EXPECT_TRUE(test::spinUntil([&] { return shownSheet(window.get()) == nullptr; }));
    }
}

TEST_F(OperativeVideoCommands, ThePracticeAndLibraryRowsShowTheirScreensHoweverTheyAreChosen) {
    struct Way {
        const char* what;
        QStringList start;
        std::function<void(OperativeVideoCommands&, LabSection)> choose;
    };
    const Way ways[] = {
        {"the start page", {}, {}},
        {"the sidebar row",
         {QStringLiteral("--section"), QStringLiteral("review")},
         [](OperativeVideoCommands& f, LabSection section) {
             QTest::mouseClick(f.dashboard()->sidebar()->row(section), Qt::LeftButton);
         }},
        {"the menu's key",
         {QStringLiteral("--section"), QStringLiteral("review")},
         [](OperativeVideoCommands& f, LabSection section) {
             QTest::keyClick(f.unfocused(), section == LabSection::practice ? Qt::Key_1 : Qt::Key_3,
                             Qt::ControlModifier);
         }},
    };
    struct Row {
        LabSection section;
        const char* launchName;
        const char* screen;
    };
    const Row rows[] = {
        {LabSection::practice, "corvasse", "varnholt::VideoWorkbenchView"},
        {LabSection::library, "library", "varnholt::LibraryView"},
    };
    for (const Way& way : ways)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(way.what) + " " + row.launchName);
            startWindow(way.choose ? way.start
                                   : QStringList{QStringLiteral("--section"), QString::fromUtf8(row.launchName)});
            if (way.choose) way.choose(*this, row.section);
            QCoreApplication::processEvents();
            EXPECT_EQ(model->section(), row.section);
            ASSERT_NE(dashboard()->shownScreen(), nullptr);
            EXPECT_STREQ(dashboard()->shownScreen()->metaObject()->className(), row.screen);
            closeWindow();
        }
}

TEST_F(OperativeVideoCommands, TheOperatingRoomShowsTheSimulatorWhileHandsOnIsChosen) {
    startWindow({QStringLiteral("--section"), QStringLiteral("corvasse")});
    ASSERT_NE(qobject_cast<VideoWorkbenchView*>(dashboard()->shownScreen()), nullptr);
    QTest::mouseClick(buttonTitled(dashboard(), QStringLiteral("Мишени")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<PracticeView*>(dashboard()->shownScreen()), nullptr);
    QTest::mouseClick(buttonTitled(dashboard(), QStringLiteral("Видеозаписи")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<VideoWorkbenchView*>(dashboard()->shownScreen()), nullptr);
}

TEST_F(OperativeVideoCommands, MarkFrameFromTheMenuAndByItsKeyBookmarksTheRecordingsMoment) {
    startWindow({QStringLiteral("--section"), QStringLiteral("corvasse")});
    model->media()->seek(42);
    QAction* mark = trainingItem(*window, QStringLiteral("Отметить кадр"));
    ASSERT_TRUE(mark->isVisible());
    mark->trigger();
    model->media()->seek(43.5);
    QTest::keyClick(unfocused(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(model->bookmarks().size(), 2u);
    for (const VideoBookmark& bookmark : model->bookmarks()) {
        EXPECT_EQ(bookmark.text, "Отметка кадра");
        EXPECT_EQ(QString::fromStdString(bookmark.sourceID), model->media()->sourceID());
    }
    EXPECT_EQ(model->bookmarks()[0].seconds, 42);
    EXPECT_EQ(model->bookmarks()[1].seconds, 43.5);

    // Not in a lesson section, where the key belongs to the lesson's page.
    model->setSection(LabSection::cells);
    QCoreApplication::processEvents();
    QTest::keyClick(unfocused(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(model->bookmarks().size(), 2u);
}

TEST_F(OperativeVideoCommands, AJournalBookmarkOpensTheOperatingRoomAtItsMoment) {
    startWindow({QStringLiteral("--section"), QStringLiteral("corvasse")});
    model->media()->seek(65.5);
    model->addBookmark(QStringLiteral("Жёлтая связка"));
    model->media()->seek(0);
    model->setSection(LabSection::review);
    QCoreApplication::processEvents();
    auto* review = qobject_cast<ReviewView*>(dashboard()->shownScreen());
    ASSERT_NE(review, nullptr);
    JournalList* list = review->list();
    ASSERT_TRUE(test::spinUntil([&] { return list->rowRect(0).isValid(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_EQ(model->media()->time(), 65.5);
}

}  // namespace
}  // namespace varnholt
