// The video screen model on the root model: reads reach the root model, its change
// signals come through, the instrument tile writes the session's instrument through the
// root model, a bookmark is the root model's, and the library opens only when it is not
// shown already.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "lab_fixture.h"
#include "shell/video_binding.h"
#include "simulator/training_session_json.h"

namespace varnholt {
namespace {

TEST(LabVideoScreenModel, PassesTheRootModelsChangesOn) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabVideoScreenModel video(lab.get());
    EXPECT_EQ(video.media(), lab->media());
    // Addresses are compared: the screen model must hand out the root model's own list, not an
    // equal copy.
    EXPECT_EQ(&video.sources(), &lab->sources());
    ASSERT_FALSE(video.sources().empty());
    struct Case {
        const char* name;
        std::function<void()> change;
        // A signal of the screen model, given as a member pointer so that one loop can spy on a
        // different signal in each row.
        void (VideoScreenModel::*signal)();
    };
    // The changes are made on the root model, never on the screen model. They stay in effect after
    // the loop, and the checks at the end read them back through the screen model.
    const Case cases[] = {
        {"session",
         [&] {
             TrainingSession session;
             session.microscope = true;
             lab->setSession(session);
         },
         &VideoScreenModel::sessionChanged},
        {"bookmarks", [&] { lab->addBookmark(QStringLiteral("Жёлтая связка")); }, &VideoScreenModel::bookmarksChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy spy(&video, c.signal);
        c.change();
        // Exactly one: none means the signal is not passed on, and two would mean it is connected
        // twice.
        EXPECT_EQ(spy.count(), 1);
    }
    EXPECT_TRUE(video.session().microscope);
    ASSERT_EQ(video.bookmarks().size(), 1u);
    EXPECT_EQ(video.bookmarks().front().text, "Жёлтая связка");
}

TEST(LabVideoScreenModel, TheInstrumentTileWritesTheSessionOnceAndPersistSavesIt) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabVideoScreenModel video(lab.get());
    // A copy, taken before the first write, to serve as the base of the expected session.
    const TrainingSession before = lab->session();
    QSignalSpy changes(lab.get(), &LabModel::sessionChanged);
    video.setSelectedTool(SurgicalTool::kerrison);
    // The same tool again is no change, so the root model must not signal a second time.
    video.setSelectedTool(SurgicalTool::kerrison);
    EXPECT_EQ(changes.count(), 1);
    TrainingSession expected = before;
    expected.selectedTool = SurgicalTool::kerrison;
    EXPECT_EQ(lab->session(), expected);  // nothing else of the session moved

    // Choosing the tool changes only the session in memory; the stored copy appears with
    // persist().
    EXPECT_TRUE(folder.stored(kLastTrainingSessionKey).isEmpty());
    video.persist();
    const QByteArray stored = folder.stored(kLastTrainingSessionKey);
    ASSERT_FALSE(stored.isEmpty());
    // The stored bytes are decoded again, so the check covers the saved content and not merely
    // that something was written.
    EXPECT_EQ(decodeSessionFromPreferences(stored.toStdString()).selectedTool, SurgicalTool::kerrison);

    video.setStatus(QStringLiteral("Kerrison выбран"));
    EXPECT_EQ(lab->status(), QStringLiteral("Kerrison выбран"));
}

TEST(LabVideoScreenModel, ABookmarkIsTheRootModelsOfTheRecordingsMoment) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabVideoScreenModel video(lab.get());
    // The tool and the position are set first, because the bookmark records both as they are when
    // it is added.
    video.setSelectedTool(SurgicalTool::probe);
    lab->media()->seek(95.5);
    video.addBookmark(QStringLiteral("  Корешок S1 \n"));
    // Only white space: nothing remains after trimming, so no bookmark is made and the list keeps
    // one entry.
    video.addBookmark(QStringLiteral(" \t\n"));
    ASSERT_EQ(lab->bookmarks().size(), 1u);
    const VideoBookmark& bookmark = lab->bookmarks().front();
    EXPECT_EQ(bookmark.text, "Корешок S1");
    EXPECT_EQ(QString::fromStdString(bookmark.sourceID), lab->media()->sourceID());
    // 95.5 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(bookmark.seconds, 95.5);
    EXPECT_EQ(bookmark.tool, "probe");
    EXPECT_FALSE(folder.stored(kVideoBookmarksKey).isEmpty());  // saved with the list
}

TEST(LabVideoScreenModel, OpenLibraryShowsTheLibraryOnlyWhenItIsNotShown) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabVideoScreenModel video(lab.get());
    // Set before the spy is attached, so that this change of section is not counted.
    lab->setSection(LabSection::practice);
    EXPECT_FALSE(video.libraryShown());
    QSignalSpy spy(lab.get(), &LabModel::sectionChanged);
    video.openLibrary();
    EXPECT_EQ(lab->section(), LabSection::library);
    EXPECT_TRUE(video.libraryShown());
    video.openLibrary();
    // Covers both calls: the first changes the section, the second finds the library shown and
    // does nothing.
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace varnholt
