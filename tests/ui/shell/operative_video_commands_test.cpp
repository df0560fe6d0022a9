// The operative recording in the main window, each command the way a user gives it: the
// practice and library rows showing their screens (start page, sidebar row, menu key),
// Space and «Смотреть / пауза» playing the recording outside the imaging section,
// «Отметить кадр» by menu and key, a journal bookmark leading to its moment, the pauses on
// a change of section or of the window's phase, and the evidence sheet from the header and
// from the DICOM screen.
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
#include "video/fake_media_playback.h"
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
    // Visibility matters because a closed dialog can remain a child of the window for a while.
    // Modality sets the sheet apart from other dialogs the window may own.
    for (QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal) return dialog;
    return nullptr;
}

// Finds a training menu item by its exact text, shown or not, so the tests check `isVisible()`
// themselves where it matters. A miss is recorded as a failure and gives null.
QAction* trainingItem(const MainWindow& window, const QString& title) {
    for (QAction* action : window.trainingMenu()->actions())
        if (action->text() == title) return action;
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

// The helpers are public because lambdas in the tests call them through an
// `OperativeVideoCommands&`. Each TEST_F body belongs to a derived class, which could not reach
// protected members through a reference to the base.
class OperativeVideoCommands : public test::WindowFixture {
public:
    /// The window over a recording controller on a player without pictures, whose
    /// publisher lookup finds nothing (the workbench's first load fails at once).
    void startWithFakePlayer(const QStringList& options) {
        auto owned = std::make_unique<test::FakeMediaPlayback>();
        // The raw pointer is taken before ownership moves to the controller. It lets the tests
        // read and count what reaches the player, and is good only as long as the controller
        // lives.
        player = owned.get();
        ReferenceLookup findsNothing = [](const QUrl&, std::function<void(std::optional<QUrl>)> done) {
            // The answer is queued, so `done` runs from the event loop after the lookup has
            // returned and never inside the call. It is moved into the closure because the
            // parameter is gone by then.
            QMetaObject::invokeMethod(
                qApp, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        };
        startWindow(options, std::make_unique<OperativeMediaController>(std::move(owned), std::move(findsNothing),
                                                                        QStringList{QStringLiteral("varnholt")}));
    }
    // Asks the player, not the controller. The tests compare this with `media()->playing()` to see
    // that the two agree.
    bool recordingPlays() const { return player->rate() > 0; }

    test::FakeMediaPlayback* player = nullptr;

    /// The window with the focus on no control.
    QWidget* unfocused() {
        // A focused button would take Space as a press, and a text field would take the key as
        // typing. With the focus on the central widget the key is left to the window's shortcuts.
        // The window itself is used when no widget has the focus.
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
             // An ASSERT in a lambda leaves only the lambda, so the loop below still goes on to
             // its own checks after a failure here.
             ASSERT_NE(dicomScreen(), nullptr);
             for (auto* dropdown : dashboard()->shownScreen()->findChildren<DICOMToolbarDropdown*>())
                 if (dropdown->title() == QStringLiteral("Архив")) {
                     dropdown->rebuildMenu();
                     for (QAction* item : dropdown->menu()->actions())
                         if (item->text() == QStringLiteral("Рекомендации и видео")) {
                             // Checked first because triggering a disabled item would do nothing,
                             // and the failure would then look like a sheet that did not open.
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
        // The sheet of the way before must be gone, otherwise it could pass for the one this way
        // opens.
        ASSERT_EQ(shownSheet(window.get()), nullptr);
        way.ask();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dashboard()->showReferences());
        QDialog* sheet = shownSheet(window.get());
        // The cast gives null both for no sheet and for a sheet of another class, so one check
        // covers the two.
        ASSERT_NE(qobject_cast<CorvasseEvidenceView*>(sheet), nullptr);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // The flag has to drop with the Escape key, while the dialog is given time to disappear.
        // The next way starts only after both.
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
    // The first way has no `choose`: the program is launched straight into the section by its
    // launch name. The other two start in the review section, so that reaching the row's section
    // is a real change.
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
             // Ctrl+1 is the practice row's key and Ctrl+3 the library's. A further row in the
             // table would need its own key here, as any section but practice gets Ctrl+3.
             QTest::keyClick(f.unfocused(), section == LabSection::practice ? Qt::Key_1 : Qt::Key_3,
                             Qt::ControlModifier);
         }},
    };
    struct Row {
        LabSection section;
        const char* launchName;
        const char* screen;
    };
    // The class names are compared as text with the meta-object's, so they carry the namespace and
    // must name the exact class; a subclass would not match.
    const Row rows[] = {
        {LabSection::practice, "corvasse", "varnholt::VideoWorkbenchView"},
        {LabSection::library, "library", "varnholt::LibraryView"},
    };
    for (const Way& way : ways)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(way.what) + " " + row.launchName);
            // With two rows and three ways six windows are started in turn. For the library, the
            // start page way launches with `--section library`, while the sidebar way launches
            // with `--section review` and then clicks the row.
            startWindow(way.choose ? way.start
                                   : QStringList{QStringLiteral("--section"), QString::fromUtf8(row.launchName)});
            if (way.choose) way.choose(*this, row.section);
            QCoreApplication::processEvents();
            EXPECT_EQ(model->section(), row.section);
            ASSERT_NE(dashboard()->shownScreen(), nullptr);
            EXPECT_STREQ(dashboard()->shownScreen()->metaObject()->className(), row.screen);
            // Closed in every pass, so the next launch starts from its own options and not from
            // the section reached here.
            closeWindow();
        }
}

TEST_F(OperativeVideoCommands, TheOperatingRoomShowsTheSimulatorWhileHandsOnIsChosen) {
    startWindow({QStringLiteral("--section"), QStringLiteral("corvasse")});
    // Both screens belong to the practice section: the two buttons swap the shown screen between
    // recordings and simulator, and the last step checks the way back.
    ASSERT_NE(qobject_cast<VideoWorkbenchView*>(dashboard()->shownScreen()), nullptr);
    QTest::mouseClick(buttonTitled(dashboard(), QStringLiteral("Мишени")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<PracticeView*>(dashboard()->shownScreen()), nullptr);
    QTest::mouseClick(buttonTitled(dashboard(), QStringLiteral("Видеозаписи")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<VideoWorkbenchView*>(dashboard()->shownScreen()), nullptr);
}

TEST_F(OperativeVideoCommands, SpacePlaysAndPausesTheRecordingOutsideTheImagingSection) {
    startWithFakePlayer({QStringLiteral("--section"), QStringLiteral("corvasse")});
    // Looked up once and used in every section, so the menu has to keep this same action as
    // sections change.
    QAction* item = trainingItem(*window, QStringLiteral("Смотреть / пауза"));
    struct Way {
        const char* what;
        LabSection section;
        std::function<void()> give;
    };
    const Way ways[] = {
        {"Space in the operating room", LabSection::practice, [&] { QTest::keyClick(unfocused(), Qt::Key_Space); }},
        {"the menu item in the operating room", LabSection::practice, [&] { item->trigger(); }},
        {"Space in the journal", LabSection::review, [&] { QTest::keyClick(unfocused(), Qt::Key_Space); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        model->setSection(way.section);
        QCoreApplication::processEvents();
        ASSERT_TRUE(item->isVisible());
        ASSERT_FALSE(recordingPlays());
        way.give();
        // The same command is given twice, first to play and then to pause. Each way thus ends
        // paused, which the next one requires at its start.
        EXPECT_TRUE(recordingPlays());
        EXPECT_TRUE(model->media()->playing());
        way.give();
        EXPECT_FALSE(recordingPlays());
        EXPECT_FALSE(model->media()->playing());
    }

    // In the imaging section Space belongs to the DICOM viewer's cine, even on the NIfTI view.
    for (const char* format : {"dicom", "nifti"}) {
        SCOPED_TRACE(format);
        model->setSection(LabSection::imaging);
        model->setImagingFormat(QString::fromLatin1(format));
        QCoreApplication::processEvents();
        // The number of calls is compared rather than the rate, so even a pause sent to a player
        // already paused would be noticed.
        const std::size_t calls = player->calls.size();
        QTest::keyClick(unfocused(), Qt::Key_Space);
        item->trigger();
        EXPECT_EQ(player->calls.size(), calls);
    }
}

TEST_F(OperativeVideoCommands, LeavingTheOperatingRoomOrEnteringALessonPausesTheRecording) {
    startWithFakePlayer({QStringLiteral("--section"), QStringLiteral("corvasse")});
    struct Change {
        LabSection from, to;
        bool pauses;
    };
    // The recording pauses on leaving the practice section or on entering a lesson from outside
    // the lessons. From patients to cells it pauses, from cells to microbiology it plays on, as it
    // was started within a lesson, and from review to patients nothing stops it.
    const Change changes[] = {
        {LabSection::practice, LabSection::review, true},     {LabSection::practice, LabSection::library, true},
        {LabSection::review, LabSection::patients, false},    {LabSection::library, LabSection::assistant, false},
        {LabSection::patients, LabSection::cells, true},      {LabSection::practice, LabSection::bodyAtlas, true},
        {LabSection::cells, LabSection::microbiology, false}, {LabSection::microbiology, LabSection::review, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(rawValue(change.from).toStdString() + " → " + rawValue(change.to).toStdString());
        model->setSection(change.from);
        QCoreApplication::processEvents();
        // A row that does not pause leaves the recording playing for the next one, where a blind
        // toggle would stop it. So it is started only when paused, and only after the move to
        // `from`, which may itself have paused it.
        if (!recordingPlays()) model->media()->toggle();
        ASSERT_TRUE(recordingPlays());
        model->setSection(change.to);
        QCoreApplication::processEvents();
        EXPECT_EQ(recordingPlays(), !change.pauses);
    }
}

TEST_F(OperativeVideoCommands, AWindowOutOfSightPausesTheRecording) {
    startWithFakePlayer({QStringLiteral("--section"), QStringLiteral("corvasse")});
    model->media()->toggle();
    ASSERT_TRUE(recordingPlays());
    window->showMinimized();
    // The window system reports the minimising in its own time, so the pause is waited for instead
    // of checked at once.
    EXPECT_TRUE(test::spinUntil([&] { return !recordingPlays(); }));
    window->showNormal();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(recordingPlays());  // coming back does not play again
    // The controller reads the pause at its next report, so the next Space plays again.
    EXPECT_TRUE(test::spinUntil([&] { return !model->media()->playing(); }));
    QTest::keyClick(unfocused(), Qt::Key_Space);
    EXPECT_TRUE(recordingPlays());
}

TEST_F(OperativeVideoCommands, MarkFrameFromTheMenuAndByItsKeyBookmarksTheRecordingsMoment) {
    startWithFakePlayer({QStringLiteral("--section"), QStringLiteral("corvasse")});
    model->media()->seek(42);
    QAction* mark = trainingItem(*window, QStringLiteral("Отметить кадр"));
    ASSERT_TRUE(mark->isVisible());
    mark->trigger();
    // A second moment, different from the first, shows that each command takes the time at which
    // it was given. Both 42 and 43.5 are exact in binary, so the comparisons below need no
    // tolerance.
    model->media()->seek(43.5);
    QTest::keyClick(unfocused(), Qt::Key_B, Qt::ControlModifier);
    // Asserted, not expected, because the two bookmarks are read by index below. They must lie in
    // the order they were made.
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
    startWithFakePlayer({QStringLiteral("--section"), QStringLiteral("corvasse")});
    model->media()->seek(65.5);
    model->addBookmark(QStringLiteral("Жёлтая связка"));
    // Back to the start before the bookmark is used, so that 65.5 can only come from the click in
    // the journal and not from where the recording already stood.
    model->media()->seek(0);
    model->setSection(LabSection::review);
    QCoreApplication::processEvents();
    auto* review = qobject_cast<ReviewView*>(dashboard()->shownScreen());
    ASSERT_NE(review, nullptr);
    JournalList* list = review->list();
    // A row has no valid rectangle until the list is laid out, and a click at the centre of an
    // invalid one would miss it.
    ASSERT_TRUE(test::spinUntil([&] { return list->rowRect(0).isValid(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_EQ(model->media()->time(), 65.5);
    // The controller could show the new time without moving the recording; the last seek proves
    // that the player was told as well.
    EXPECT_EQ(player->seeks.back(), 65.5);
    // The workbench's first load and the controller's reports keep the moment.
    QTest::qWait(OperativeMediaController::kReportIntervalMs * 3);
    EXPECT_EQ(model->media()->time(), 65.5);
}

}  // namespace
}  // namespace varnholt
