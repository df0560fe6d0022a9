/*
 * Drives the model's video bookmarks from outside: a note goes in through addBookmark, then the
 * list in memory, the raw value in the preferences file or the list of a second model over the
 * same LabFolder is checked. A restart is another start() on that folder, since both models work
 * from the same preferences file. Where the player's state matters, a fake player is swapped in
 * through fakeMedia and awaitReport gives the controller time to notice it. Tests of damaged data
 * write the stored value before the first model starts.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lab_fixture.h"
#include "video/fake_media_playback.h"

namespace varnholt {
namespace {

using test::LabFolder;

/// A recording controller on a player the test drives.
std::unique_ptr<OperativeMediaController> fakeMedia(test::FakeMediaPlayback*& player) {
    auto owned = std::make_unique<test::FakeMediaPlayback>();
    // Taken before the move below, which leaves `owned` empty. The controller owns the player from
    // then on, so this pointer is valid only as long as the controller, and the model it is handed
    // to, lives.
    player = owned.get();
    return std::make_unique<OperativeMediaController>(
        std::move(owned), [](const QUrl&, auto done) { done(std::nullopt); }, QStringList{});
}

/// Lets the controller's periodic report read the player.
void awaitReport() { QTest::qWait(OperativeMediaController::kReportIntervalMs * 2); }

TEST(VideoBookmarks, ANoteIsTrimmedAndTakesTheRecordingsMomentAndTheTool) {
    LabFolder folder;
    const auto model = folder.start();
    model->media()->load(SourceRecord{.id = "VIDEO-1", .title = "Видео", .url = "https://video.test/1"});
    model->media()->seek(73.5);
    // A copy is edited and handed back with setSession; changing the copy alone would not reach
    // the model.
    TrainingSession session = model->session();
    session.selectedTool = SurgicalTool::kerrison;
    model->setSession(session);

    model->addBookmark(" \n Жёлтая связка\t\n");
    // The same text again must make a second entry with its own id, not be merged with the first.
    model->addBookmark("Жёлтая связка");
    ASSERT_EQ(model->bookmarks().size(), 2u);
    const VideoBookmark& first = model->bookmarks().front();
    EXPECT_EQ(first.text, "Жёлтая связка");
    EXPECT_EQ(first.sourceID, "VIDEO-1");
    // 73.5 has an exact binary form, so the time can be compared without a tolerance.
    EXPECT_EQ(first.seconds, 73.5);
    EXPECT_EQ(first.tool, "kerrison");
    EXPECT_NE(first.id, model->bookmarks().back().id);
}

TEST(VideoBookmarks, ABlankNoteAddsAndWritesNothing) {
    LabFolder folder;
    const auto model = folder.start();
    QSignalSpy changes(model.get(), &LabModel::bookmarksChanged);
    model->addBookmark(" \n\t \u2003");
    EXPECT_TRUE(model->bookmarks().empty());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(folder.stored(kVideoBookmarksKey).isEmpty());
}

TEST(VideoBookmarks, SurviveARestartInOrder) {
    LabFolder folder;
    std::vector<VideoBookmark> made;
    {
        // The inner scope destroys this model before the next one starts, so `made` is copied out
        // to a variable that outlives it.
        const auto model = folder.start();
        for (const char* note : {"Первая", "Вторая", "Третья"}) model->addBookmark(note);
        made = model->bookmarks();
    }
    const auto restarted = folder.start();
    ASSERT_EQ(restarted->bookmarks().size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(restarted->bookmarks()[i].id, made[i].id);
        EXPECT_EQ(restarted->bookmarks()[i].text, made[i].text);
        // Compared exactly: the date must come back from its stored form without losing any
        // precision.
        EXPECT_EQ(restarted->bookmarks()[i].date, made[i].date);
    }
}

// A player that has no position yet reports NaN; storing it as JSON null would make the
// whole list unreadable at the next start.
TEST(VideoBookmarks, ANonFiniteTimeIsStoredAsZeroAndTheListStillLoads) {
    LabFolder folder;
    {
        test::FakeMediaPlayback* player = nullptr;
        const auto model = folder.start({}, fakeMedia(player));
        model->addBookmark("До NaN");
        player->setPosition(std::numeric_limits<double>::quiet_NaN());
        // The new position reaches the model through the controller's report. Without the wait,
        // the next note could still take the time read before setPosition.
        awaitReport();
        model->addBookmark("При NaN");
        player->setPosition(std::numeric_limits<double>::infinity());
        awaitReport();
        model->addBookmark("При бесконечности");
    }
    const auto restarted = folder.start();
    // Three entries must load, which also shows that the two non-finite times did not cost the
    // ordinary note its place.
    ASSERT_EQ(restarted->bookmarks().size(), 3u);
    EXPECT_EQ(restarted->bookmarks()[1].seconds, 0.0);
    EXPECT_EQ(restarted->bookmarks()[2].seconds, 0.0);
}

// One bad entry costs the whole list: the first entry here is complete and the second lacks just
// its tool, yet neither is loaded.
TEST(VideoBookmarks, AStoredEntryWithoutToolDiscardsTheWholeList) {
    LabFolder folder;
    {
        // The scope ends this QSettings before the model starts; its destructor writes pending
        // changes to the file.
        QSettings preferences(folder.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QLatin1String(kVideoBookmarksKey),
                             QByteArray(R"([{"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","sourceID":"V","seconds":1,)"
                                        R"("text":"a","tool":"probe","date":700000000},)"
                                        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3302","sourceID":"V","seconds":2,)"
                                        R"("text":"b","date":700000000}])"));
    }
    const auto model = folder.start();
    EXPECT_TRUE(model->bookmarks().empty());
    model->addBookmark("Новая");
    // The first model is still alive here, so the note must have been saved when it was added, not
    // when the model is destroyed. One entry, not two or three, shows that the new list replaced
    // the unreadable one.
    const auto restarted = folder.start();
    EXPECT_EQ(restarted->bookmarks().size(), 1u);
}

// A stored value the JSON library itself cannot take (a number beyond double, text cut
// short, nesting thousands deep) counts as no list, like any other unreadable value: the
// model starts with no bookmarks and the next save replaces the value.
TEST(VideoBookmarks, ADamagedStoredListCountsAsNoList) {
    // Ends right after the "seconds" key, and `rest` begins with the comma after its value, so
    // each case can put any text where the number belongs.
    const std::string entry = R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","sourceID":"V","seconds":)";
    const std::string rest = R"(,"text":"a","tool":"probe","date":700000000})";
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // Joined up, NumberOverflow stores "seconds":1e400, above the largest double of about 1.8e308.
    // HugeInteger reaches the same range without an exponent, as a 1 and 400 zeros. DateOverflow
    // keeps seconds at 1 and puts the bad number in the date. Truncated stops with the object and
    // the array still open.
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"NumberOverflow", "[" + entry + "1e400" + rest + "]"},
        {"NegativeNumberOverflow", "[" + entry + "-1e400" + rest + "]"},
        {"HugeInteger", "[" + entry + "1" + std::string(400, '0') + rest + "]"},
        {"DateOverflow", "[" + entry + "1" + R"(,"text":"a","tool":"probe","date":1e400}])"},
        {"WrongType", "[" + entry + R"("one")" + rest + "]"},
        {"Truncated", "[" + entry + "1"},
        {"DeepNesting", "[" + entry + deep + rest + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since the note saved at the end of one would otherwise be
        // found by the next.
        LabFolder folder;
        {
            QSettings preferences(folder.preferencesFile(), QSettings::IniFormat);
            preferences.setValue(QLatin1String(kVideoBookmarksKey), QByteArray::fromStdString(c.stored));
        }
        const auto model = folder.start();
        EXPECT_TRUE(model->bookmarks().empty());
        model->addBookmark("Новая");
        const auto restarted = folder.start();
        ASSERT_EQ(restarted->bookmarks().size(), 1u);
        EXPECT_EQ(restarted->bookmarks()[0].text, "Новая");
    }
}

}  // namespace
}  // namespace varnholt
