// The operative recording controller over a player the test drives: the fresh state,
// seeks, steps, rate and play/pause, the three kinds of content (the reference recording
// found through the publisher, another catalogue video, a local file), overtaken loads,
// item failures, the periodic report, and the automated-check hooks.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "spin_until.h"
#include "video/fake_media_playback.h"
#include "video/operative_media_controller.h"

namespace varnholt {
namespace {

using Status = MediaPlayback::ItemStatus;
using Controller = OperativeMediaController;

// The query has two parameters, so comparing the player's item with this address also shows a
// query that was cut or re-encoded on the way.
const QUrl kStream(QStringLiteral("https://cdn.publisher.test/v03.mp4?sig=1&t=2"));

// The title is built from the id, "V07" giving "Запись V07", and the tests below expect that text
// from the controller.
SourceRecord record(const char* id, const char* url) {
    return SourceRecord{.id = id, .kind = "Видео", .title = std::string("Запись ") + id, .url = url};
}

/// A lookup whose answers the test gives, one per load, in any order.
struct ScriptedLookup {
    // Answers wait here in the order of the loads: front() belongs to the oldest load and back()
    // to the newest. Calling an entry is what ends its lookup.
    std::vector<std::function<void(std::optional<QUrl>)>> pending;
    std::vector<QUrl> asked;
    ReferenceLookup function() {
        // The returned function keeps a pointer to this object, so the lookup has to outlive every
        // controller that was given it.
        return [this](const QUrl& page, std::function<void(std::optional<QUrl>)> done) {
            asked.push_back(page);
            pending.push_back(std::move(done));
        };
    }
};

/// Counts every notification of the controller's observable fields.
struct Notifications {
    explicit Notifications(Controller& media) {
        // The list compiles only while all these signals have the same signature, since one loop
        // variable holds each pointer in turn. The lambda keeps a pointer to the counter but the
        // connection lasts as long as the controller, so the controller must emit nothing once the
        // counter has gone.
        for (auto signal :
             {&Controller::sourceIDChanged, &Controller::titleChanged, &Controller::originalURLChanged,
              &Controller::publisherPageChanged, &Controller::loadingChanged, &Controller::errorChanged,
              &Controller::timeChanged, &Controller::durationChanged, &Controller::playingChanged,
              &Controller::zoomChanged, &Controller::rateChanged, &Controller::acceptsTestArgumentsChanged})
            QObject::connect(&media, signal, [this] { ++count; });
    }
    int count = 0;
};

// Each test drives one controller from both ends: the scripted lookup answers its loads and the
// fake player supplies status, length and position. Members are destroyed in reverse order, so the
// controller goes before the lookup it calls.
class OperativeMediaControllerTest : public testing::Test {
protected:
    // Builds a fresh controller and player and destroys the previous pair, for tests that need
    // other arguments or a clean state for each row. The lookup is kept with its old entries, so a
    // caller that reads pending.front() has to clear it first.
    void make(QStringList arguments = {QStringLiteral("varnholt")}) {
        auto owned = std::make_unique<test::FakeMediaPlayback>();
        // The pointer is taken before ownership moves to the controller. It is valid only as long
        // as that controller lives.
        player = owned.get();
        media = std::make_unique<Controller>(std::move(owned), lookup.function(), std::move(arguments));
    }
    void SetUp() override { make(); }
    /// Two periodic reports.
    static void awaitReport() { test::settle(Controller::kReportIntervalMs * 2 + 50); }
    // Gives an address inside the temporary folder without creating a file there; the fake player
    // only stores the address.
    QUrl file(const char* name) const { return QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(name))); }

    QTemporaryDir folder;
    ScriptedLookup lookup;
    test::FakeMediaPlayback* player = nullptr;
    std::unique_ptr<Controller> media;
};

TEST_F(OperativeMediaControllerTest, AFreshControllerNamesTheReferenceRecordingAndFetchesNothing) {
    // With no item the length falls back to 629 seconds, which is 10 * 60 + 29 and so reads 10:29.
    // The clamping tests below rely on the same number.
    EXPECT_EQ(media->timeLabel(), "00:00 / 10:29");
    EXPECT_EQ(media->sourceID(), "V03");
    EXPECT_EQ(media->title(), "L5–S1 · тубулярная микродискэктомия");
    EXPECT_EQ(media->originalURL(), referenceStreamPage());
    EXPECT_EQ(media->publisherPage(), std::nullopt);
    EXPECT_FALSE(media->loading() || media->playing() || media->error());
    EXPECT_EQ(media->rate(), 1.0f);
    EXPECT_EQ(media->zoom(), 1.0);
    EXPECT_TRUE(media->acceptsTestArguments());
    EXPECT_FALSE(player->hasItem());
    EXPECT_TRUE(lookup.asked.empty());
}

TEST_F(OperativeMediaControllerTest, SeeksAreClampedToTheRecordingAndSetTheTimeAtOnce) {
    struct Case {
        double asked, expected;
    };
    // No item is open, so the upper bound is the fallback length: 10000 becomes 629, and 629
    // itself is still allowed. The player receives the clamped value, not the one asked for.
    for (const Case& c : {Case{-5, 0}, Case{10000, 629}, Case{123.25, 123.25}, Case{629, 629}}) {
        SCOPED_TRACE(c.asked);
        media->seek(c.asked);
        EXPECT_EQ(media->time(), c.expected);
        EXPECT_EQ(player->seeks.back(), c.expected);
    }
    // A seek that names no moment moves nothing.
    const size_t seeks = player->seeks.size();
    // NaN compares false with both bounds, so std::clamp would hand it back unchanged; the
    // controller has to refuse it before the player is called.
    media->seek(std::nan(""));
    EXPECT_EQ(player->seeks.size(), seeks);
    EXPECT_EQ(media->time(), 629);
}

TEST_F(OperativeMediaControllerTest, ARateChosenWhilePausedTakesEffectAtTheNextToggle) {
    media->openLocal(file("clip.mp4"));
    player->becomes(Status::ready);
    media->setRate(0.5f);
    EXPECT_EQ(media->rate(), 0.5f);
    // The fake changes its rate only while it is already above zero, so the choice of 0.5 stays
    // with the controller until toggle() passes it to play().
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(media->playing());

    media->toggle();
    EXPECT_EQ(player->rate(), 0.5f);
    EXPECT_TRUE(media->playing());
    media->setRate(1.5f);
    EXPECT_EQ(player->rate(), 1.5f);
    media->toggle();
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(media->playing());
}

TEST_F(OperativeMediaControllerTest, StepPausesAndStepsOnlyAnItem) {
    media->toggle();
    ASSERT_TRUE(media->playing());
    // Drops the calls made by toggle(), so the comparison below covers step() alone.
    player->calls.clear();
    media->step(-1);
    EXPECT_FALSE(media->playing());
    // Without an item step() still pauses, but it sends no frame step to the player.
    EXPECT_EQ(player->calls, std::vector<std::string>{"pause"});
    EXPECT_TRUE(player->steps.empty());

    media->openLocal(file("clip.mp4"));
    // Playback is started again so that the first step has something to pause; the second one
    // steps an item that is already paused.
    media->toggle();
    media->step(1);
    media->step(-1);
    EXPECT_FALSE(media->playing());
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->steps, (std::vector<int>{1, -1}));
    EXPECT_EQ(media->time(), 0);  // the next report carries the new position
}

TEST_F(OperativeMediaControllerTest, ACatalogueVideoIsShownAsItsPublisherPage) {
    media->openLocal(file("clip.mp4"));
    media->toggle();

    media->load(record("V07", "https://publisher.test/watch/7"));
    EXPECT_EQ(media->sourceID(), "V07");
    EXPECT_EQ(media->title(), "Запись V07");
    EXPECT_EQ(media->originalURL(), QUrl("https://publisher.test/watch/7"));
    EXPECT_EQ(media->publisherPage(), media->originalURL());
    // The local file's item is removed, because a catalogue video is shown by its page and not by
    // the player. No lookup is asked either, since only the reference recording needs one.
    EXPECT_FALSE(player->hasItem());
    EXPECT_FALSE(media->loading() || media->playing() || media->error());
    EXPECT_FALSE(media->securityURL());
    EXPECT_TRUE(lookup.asked.empty());

    // An address that does not parse names the record and changes nothing else.
    media->openLocal(file("clip.mp4"));
    // Three ways to fail parsing: no text at all, a space in the host, and an IPv6 bracket that is
    // never closed. One local file serves all rows, because a failed row leaves it installed for
    // the next.
    for (const char* bad : {"", "https://bad host/x", "http://[::1"}) {
        SCOPED_TRACE(bad);
        media->load(record("V09", bad));
        EXPECT_EQ(media->sourceID(), "V09");
        EXPECT_EQ(media->title(), "Запись V09");
        EXPECT_EQ(media->originalURL(), file("clip.mp4"));
        EXPECT_EQ(media->publisherPage(), std::nullopt);
        EXPECT_EQ(player->item, file("clip.mp4"));
        EXPECT_FALSE(media->loading() || media->error());
    }
}

TEST_F(OperativeMediaControllerTest, TheReferenceRecordingPlaysTheStreamThePublisherNames) {
    media->openLocal(file("old.mp4"));
    // Moves the time away from zero, so that the zero checked after the stream is installed shows
    // a reset.
    media->seek(50);
    QSignalSpy loading(media.get(), &Controller::loadingChanged);
    bool ended = false;
    media->load(std::nullopt, [&] { ended = true; });
    EXPECT_TRUE(media->loading());
    EXPECT_EQ(media->sourceID(), "V03");
    EXPECT_EQ(media->originalURL(), referenceStreamPage());
    EXPECT_EQ(lookup.asked, std::vector<QUrl>{referenceStreamPage()});
    EXPECT_EQ(player->item, file("old.mp4"));  // until the stream is found

    // The answer runs the rest of the load within this call, so its results can be checked
    // straight away without waiting.
    lookup.pending.back()(kStream);
    EXPECT_TRUE(ended);
    EXPECT_EQ(player->item, kStream);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(media->time(), 0);
    EXPECT_FALSE(media->loading() || media->error());
    // One change when the load starts and one when it ends.
    EXPECT_EQ(loading.count(), 2);

    // A catalogue record with the reference id is the reference recording too.
    media->load(record("V03", "https://elsewhere.test/v03"));
    EXPECT_EQ(media->originalURL(), referenceStreamPage());
    EXPECT_EQ(media->publisherPage(), std::nullopt);
    // The second lookup shows that the record's own address is ignored: the reference id alone
    // decides which page is asked.
    EXPECT_EQ(lookup.asked.size(), 2u);
}

TEST_F(OperativeMediaControllerTest, ALookupThatFindsNothingKeepsTheOldItem) {
    media->openLocal(file("old.mp4"));
    media->load(std::nullopt);
    lookup.pending.back()(std::nullopt);
    EXPECT_EQ(media->error(), Controller::kSourceUnavailable);
    EXPECT_FALSE(media->loading());
    EXPECT_EQ(media->originalURL(), referenceStreamPage());
    EXPECT_EQ(player->item, file("old.mp4"));
    // The single item is the local file, so the failed load did not even install it a second time.
    EXPECT_EQ(player->itemCount, 1);

    // The next load starts without the message.
    media->load(std::nullopt);
    // The second lookup has not been answered yet, so the message is cleared at the start of a
    // load and not at its end.
    EXPECT_EQ(media->error(), std::nullopt);
}

TEST_F(OperativeMediaControllerTest, AnOvertakenLoadInstallsNothingAndTouchesNoField) {
    // A row overtakes a running reference load and then lets the old lookup give this answer,
    // either a stream or nothing. Neither may show in the controller.
    struct Case {
        const char* name;
        std::function<void(Controller&)> overtake;
        std::optional<QUrl> answer;
    };
    const Case cases[] = {
        {"by a local file", [&](Controller& m) { m.openLocal(file("mine.mp4")); }, kStream},
        {"by a local file, lookup failing", [&](Controller& m) { m.openLocal(file("mine.mp4")); }, std::nullopt},
        {"by a catalogue video", [](Controller& m) { m.load(record("V05", "https://publisher.test/5")); }, kStream},
        {"by another reference load", [](Controller& m) { m.load(std::nullopt); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, front() below would be an entry left by an earlier row, whose controller
        // is gone.
        lookup.pending.clear();
        make();
        int ended = 0;
        media->load(std::nullopt, [&] { ++ended; });
        c.overtake(*media);
        const QString sourceID = media->sourceID();
        const QUrl item = player->item;
        const int items = player->itemCount;
        // Taken after the overtaking call. It is true when another reference load is now running,
        // and the late answer must not end that load's "loading"; in the other rows it is false.
        const bool loading = media->loading();
        Notifications notifications(*media);

        // The oldest entry is the overtaken load. In the row with two reference loads the newer
        // lookup stays unanswered.
        lookup.pending.front()(c.answer);
        // The caller's callback runs exactly once even for an overtaken load, so code waiting for
        // the end of a load is not left hanging.
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(notifications.count, 0);
        EXPECT_EQ(player->item, item);
        EXPECT_EQ(player->itemCount, items);
        EXPECT_EQ(media->sourceID(), sourceID);
        EXPECT_EQ(media->loading(), loading);
        EXPECT_EQ(media->error(), std::nullopt);
    }
    // The local file overtaking a load ends its "loading".
    lookup.pending.clear();
    make();
    media->load(std::nullopt);
    media->openLocal(file("mine.mp4"));
    EXPECT_FALSE(media->loading());
}

TEST_F(OperativeMediaControllerTest, ALoadEndingAfterItsControllerWentDoesNothing) {
    media->load(std::nullopt);
    // The player goes with the controller, so neither may be used below. Only the callback stored
    // in the lookup is left to call.
    media.reset();
    lookup.pending.back()(kStream);  // no crash, no call into a freed controller
}

TEST_F(OperativeMediaControllerTest, LocalFilesReplaceEachOther) {
    media->load(std::nullopt);
    lookup.pending.back()(std::nullopt);
    // The test needs a message to be present here, so that its absence at the end shows that
    // opening a file clears it.
    ASSERT_TRUE(media->error());

    media->openLocal(file("first.mp4"));
    EXPECT_EQ(media->securityURL(), file("first.mp4"));
    media->openLocal(file("second.mp4"));
    EXPECT_EQ(media->securityURL(), file("second.mp4"));
    EXPECT_EQ(media->sourceID(), "LOCAL");
    EXPECT_EQ(media->title(), "Локальная учебная запись");
    EXPECT_EQ(media->originalURL(), file("second.mp4"));
    EXPECT_EQ(media->publisherPage(), std::nullopt);
    EXPECT_EQ(player->item, file("second.mp4"));
    EXPECT_EQ(player->itemCount, 2);
    EXPECT_EQ(media->error(), std::nullopt);

    // A load ends the file's access.
    media->load(record("V05", "https://publisher.test/5"));
    EXPECT_EQ(media->securityURL(), std::nullopt);
}

TEST_F(OperativeMediaControllerTest, AnItemThatCannotPlayLeavesTheMessageAndThePosition) {
    media->openLocal(file("broken.mp4"));
    media->seek(12);
    player->becomes(Status::failed);
    EXPECT_EQ(media->error(), Controller::kNotPlayable);
    EXPECT_EQ(media->time(), 12);
    EXPECT_EQ(media->sourceID(), "LOCAL");
    // Opening the next file clears it.
    media->openLocal(file("good.mp4"));
    EXPECT_EQ(media->error(), std::nullopt);
}

TEST_F(OperativeMediaControllerTest, ThePeriodicReportReadsThePlayer) {
    media->openLocal(file("clip.mp4"));
    player->becomes(Status::ready);
    awaitReport();
    // The fake's length is NaN until the test sets one, and the fallback of 629 seconds stands
    // meanwhile.
    EXPECT_EQ(media->duration(), 629);  // length still unknown

    player->setDuration(300.5);
    // An undefined position must not reach the time, which stays at 0, while the length from the
    // same report is taken over.
    player->setPosition(std::nan(""));
    awaitReport();
    EXPECT_EQ(media->duration(), 300.5);
    EXPECT_EQ(media->time(), 0);

    media->toggle();
    player->setPosition(17.25);
    // A length of zero counts as unknown, so the report keeps the last good value, 300.5.
    player->setDuration(0);
    awaitReport();
    EXPECT_EQ(media->time(), 17.25);
    EXPECT_EQ(media->duration(), 300.5);
    EXPECT_TRUE(media->playing());

    player->pause();  // paused behind the controller's back, as at the end of an item
    awaitReport();
    EXPECT_FALSE(media->playing());
}

TEST_F(OperativeMediaControllerTest, EqualWritesNotifyNothingAndAPausedPlayerRedrawsNothing) {
    media->openLocal(file("clip.mp4"));
    player->setDuration(300);
    player->becomes(Status::ready);
    media->seek(40);
    // Lets the new length and the seek be notified before counting starts, so that anything
    // counted later comes from the calls below.
    awaitReport();
    Notifications notifications(*media);

    awaitReport();
    media->seek(40);
    media->setRate(1.0f);
    media->setZoom(1.0);
    media->setAcceptsTestArguments(true);
    media->step(1);  // pauses a paused player
    EXPECT_EQ(notifications.count, 0);

    media->setZoom(2.0);
    media->seek(41);
    // One notification for the zoom and one for the time.
    EXPECT_EQ(notifications.count, 2);
}

class AutomatedCheckHooks : public OperativeMediaControllerTest {
protected:
    QString report() const { return folder.filePath(QStringLiteral("state.json")); }
    // The arguments of a full automated run: seek, play and write the state report. The seek value
    // is passed as text, so that its parsing is tested too.
    QStringList hooks(const char* seconds = "120") const {
        return {QStringLiteral("varnholt"),  QStringLiteral("--seek"),     QString::fromLatin1(seconds),
                QStringLiteral("--qa-play"), QStringLiteral("--qa-state"), report()};
    }
};

TEST_F(AutomatedCheckHooks, AReadyLocalFileSeeksPlaysAndReports) {
    make(hooks());
    media->openLocal(file("clip.mp4"));
    // Set before the item becomes ready, because the report is written at that moment and takes
    // the length from the player.
    player->setDuration(130.5);
    EXPECT_TRUE(player->seeks.empty());
    player->becomes(Status::ready);
    EXPECT_EQ(player->seeks, std::vector<double>{120});
    EXPECT_EQ(media->time(), 120);
    EXPECT_TRUE(media->playing());
    EXPECT_EQ(player->rate(), 1.0f);

    QFile file(report());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The whole text is compared, so the alphabetical keys, the indent of four spaces and the
    // final line break are part of the format.
    EXPECT_EQ(text.toStdString(),
              "{\n"
              "    \"durationSeconds\": 130.5,\n"
              "    \"player\": \"AVPlayer\",\n"
              "    \"readyToPlay\": true,\n"
              "    \"sourceID\": \"LOCAL\",\n"
              "    \"syntheticFrame\": false\n"
              "}\n");
    // Default permissions, as for any file the user asked for.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(report()).constData(), &info), 0);
    // umask can be read only by setting it, hence the two calls above, the second of which
    // restores it. With a mask of 022 the expected mode is 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(AutomatedCheckHooks, TheSeekIsClampedAndTheReportReplacedOnEveryReadyItem) {
    make(hooks("1e4"));
    media->openLocal(file("clip.mp4"));
    player->becomes(Status::ready);
    EXPECT_EQ(media->time(), 629);  // the clamp uses the length the controller knows
    EXPECT_NE(QFile(report()).size(), 0);

    // Once the first report is removed, a file found below can only come from the second ready
    // item.
    QFile::remove(report());
    media->load(std::nullopt);
    lookup.pending.back()(kStream);
    player->becomes(Status::ready);
    QFile file(report());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(state.value("sourceID").toString(), "V03");
    EXPECT_EQ(state.value("durationSeconds").toDouble(), 0);  // length unknown
    EXPECT_TRUE(state.value("readyToPlay").toBool());
}

TEST_F(AutomatedCheckHooks, RunOnlyWhenAcceptedAndFailSilently) {
    struct Case {
        const char* name;
        QStringList arguments;
        bool accepts;
        std::vector<double> seeks;
        bool playing;
    };
    // The parent folders do not exist, so the file cannot be opened for writing. The run must
    // neither create them nor show an error.
    const QString unwritable = folder.filePath(QStringLiteral("missing/folder/state.json"));
    const Case cases[] = {
        {"hooks off", hooks(), false, {}, false},
        {"no hooks", {QStringLiteral("varnholt")}, true, {}, false},
        {"unreadable seek, unwritable report",
         {QStringLiteral("varnholt"), QStringLiteral("--seek"), QStringLiteral("abc"), QStringLiteral("--qa-state"),
          unwritable},
         true,
         {},
         false},
        {"a seek without its value", {QStringLiteral("varnholt"), QStringLiteral("--seek")}, true, {}, false},
        {"a report without its path", {QStringLiteral("varnholt"), QStringLiteral("--qa-state")}, true, {}, false},
        {"only the first seek counts",
         {QStringLiteral("varnholt"), QStringLiteral("--seek"), QStringLiteral("7.5"), QStringLiteral("--seek"),
          QStringLiteral("9")},
         true,
         {7.5},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        make(c.arguments);
        // Has to come before the item becomes ready, since that is when the hooks look at the
        // arguments.
        media->setAcceptsTestArguments(c.accepts);
        media->openLocal(file("clip.mp4"));
        player->becomes(Status::ready);
        EXPECT_EQ(player->seeks, c.seeks);
        EXPECT_EQ(media->playing(), c.playing);
        // Holds for every row: the first names this path but has the hooks off, and the others
        // never name it.
        EXPECT_FALSE(QFile::exists(report()));
        EXPECT_FALSE(QFile::exists(unwritable));
        EXPECT_EQ(media->error(), std::nullopt);
    }
}

}  // namespace
}  // namespace varnholt
