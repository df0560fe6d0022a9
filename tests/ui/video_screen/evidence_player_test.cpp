// The cue player: on the program's player with a clip made by ffmpeg standing in for the
// publisher's stream, it plays from the moment, returns to it, refuses a moment past the
// end and empties the player when closed; on the tests' player it meets the edges no real
// file shows on demand (a length exactly at the moment, a late failure, a seek that does
// not finish, a card the controller only links to).
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "app/video/fake_media_playback.h"
#include "opened_addresses.h"
#include "support/test_folder.h"
#include "video/real_movie.h"
#include "theme/caption_link.h"
#include "video/operative_media_controller.h"
#include "video/reference_lookup.h"
#include "video_screen/evidence_player.h"
#include "video_screen/video_surface.h"
#include "video_screen/evidence_test_model.h"

namespace varnholt {
namespace {

using test::card;

// The moment at 5 s lies well inside these 12 s, which leaves room to play on from it, and 30 s
// more makes a moment past the end.
constexpr double kClipSeconds = 12;
constexpr int kFramesPerSecond = 25;
const EvidenceCue kCue{5.0, QStringLiteral("Описание поля")};

/// A lookup that finds `clip` wherever the stream page points.
ReferenceLookup findsClip(const std::filesystem::path& clip) {
    // Answers at once, inside the call, and ignores the page address it is given. The file's URL
    // is worked out once and kept in the lambda, so `clip` need not outlive this call.
    return [url = test::fileUrl(clip)](const QUrl&, std::function<void(std::optional<QUrl>)> done) { done(url); };
}

// Runs the cue player on the real playback backend. The clip is made once for the suite because
// encoding is slow, while the window and the player are new for each test.
class EvidencePlayerOnFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TestFolder("evidence-player");
        test::TestMovieSpec spec;
        spec.seconds = kClipSeconds;
        spec.framesPerSecond = kFramesPerSecond;
        spec.keyFrameInterval = 50;
        test::makeTestMovie(*folder_ / "clip.mp4", spec);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    // Builds and shows the player but does not wait for the video, so callers spin until it is
    // ready or has a message. The window check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<EvidencePlayer> open(const EvidenceCue& cue) {
        const auto clip = *folder_ / "clip.mp4";
        // The player has both a parent window and a unique_ptr. The test's local pointer goes
        // before the fixture's window, and a deleted child leaves its parent, so it is deleted
        // once.
        auto player = std::make_unique<EvidencePlayer>(
            cue, card("V03", "https://example.org/v03", "Видео"), &window,
            [clip] { return std::make_unique<OperativeMediaController>(makeMediaPlayback(), findsClip(clip)); });
        player->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(player.get()));
        return player;
    }

    static inline TestFolder* folder_ = nullptr;
    QWidget window;
};

TEST_F(EvidencePlayerOnFiles, PlaysFromTheMomentAndReturnsToIt) {
    auto player = open(kCue);
    EXPECT_EQ(player->size(), QSize(820, 570));
    // Waiting for either outcome ends the wait early on a failure, and the next line then prints
    // the message instead of a bare timeout.
    ASSERT_TRUE(test::spinUntil([&] { return player->ready() || player->message(); }, 20000));
    ASSERT_TRUE(player->ready()) << player->message().value_or(QString()).toStdString();
    EXPECT_FALSE(player->message());
    EXPECT_TRUE(player->backToCueButton()->isEnabled());
    MediaPlayback* playback = player->media()->player();
    EXPECT_GT(playback->rate(), 0);
    EXPECT_NEAR(playback->position(), kCue.seconds, 0.5);
    // Playing on from the moment, not from the start.
    ASSERT_TRUE(test::spinUntil([&] { return playback->position() > kCue.seconds + 1; }, 10000));
    // The position alone could advance without a picture. Frame numbers are read from the image:
    // the moment at 5 s is frame 5 * 25 = 125, so a higher number shows that later frames arrive.
    ASSERT_TRUE(test::spinUntil([&] { return test::shownFrame(*playback).value_or(0) > 5 * kFramesPerSecond; }));
    EXPECT_EQ(player->surface()->playback(), playback);
    EXPECT_TRUE(test::spinUntil([&] { return player->surface()->paintedFrames() > 0; }));

    // By now the position has passed 6 s. The checks right after the click do not spin, so the
    // return must already show: time exactly 5 s, position below 5.5 s and the rate still above 0.
    player->backToCueButton()->click();
    EXPECT_NEAR(player->media()->time(), kCue.seconds, 1e-9);
    EXPECT_LT(playback->position(), kCue.seconds + 0.5);
    EXPECT_GT(playback->rate(), 0);
    ASSERT_TRUE(test::spinUntil([&] { return playback->position() > kCue.seconds + 0.3; }, 10000));
    // The upper bound of 6.5 s, together with having passed 5.3 s, shows that playback resumed
    // near the moment and did not jump ahead.
    EXPECT_LT(playback->position(), kCue.seconds + 1.5);
}

// The moment is at 12 + 30 = 42 s of a 12 s clip. It must end in a message rather than play from
// the nearest possible place, and the link to the original stays as the way out.
TEST_F(EvidencePlayerOnFiles, RefusesAMomentPastTheEnd) {
    auto player = open(EvidenceCue{kClipSeconds + 30, QStringLiteral("После конца")});
    ASSERT_TRUE(test::spinUntil([&] { return player->message().has_value(); }, 20000));
    EXPECT_EQ(*player->message(), EvidencePlayer::kFragmentUnavailable);
    EXPECT_FALSE(player->ready());
    EXPECT_FALSE(player->backToCueButton()->isEnabled());
    EXPECT_TRUE(player->originalLink()->isVisible());
}

TEST_F(EvidencePlayerOnFiles, EscapeEmptiesThePlayer) {
    auto player = open(kCue);
    ASSERT_TRUE(test::spinUntil([&] { return player->ready() || player->message(); }, 20000));
    ASSERT_TRUE(player->ready());
    // Closing hides the widget, but the test still owns it, so its media can be inspected: the
    // item must be gone, not merely paused.
    QTest::keyClick(player.get(), Qt::Key_Escape);
    EXPECT_FALSE(player->isVisible());
    EXPECT_FALSE(player->media()->player()->hasItem());
    EXPECT_EQ(player->media()->player()->rate(), 0);
}

/// The cue player on the tests' player, which the test drives.
class EvidencePlayerEdges : public ::testing::Test {
protected:
    // Like the other open(), but the controller gets a fake whose duration, status and seek
    // results the test sets. The lookup answers at once with a fixed stream address, which the
    // fake takes in place of a real file.
    std::unique_ptr<EvidencePlayer> open(const EvidenceCue& cue, const SourceRecord& source) {
        auto player = std::make_unique<EvidencePlayer>(cue, source, &window, [this] {
            auto fake = std::make_unique<test::FakeMediaPlayback>();
            // Taken before the move below, after which the controller owns the fake.
            playback = fake.get();
            const QUrl stream(QStringLiteral("https://video.publisher.test/media/v03.mp4"));
            return std::make_unique<OperativeMediaController>(
                std::move(fake),
                [stream](const QUrl&, std::function<void(std::optional<QUrl>)> done) { done(stream); });
        });
        player->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(player.get()));
        return player;
    }

    // Borrowed, not owned: valid while the controller made by the latest open() lives, and
    // replaced by the next open().
    test::FakeMediaPlayback* playback = nullptr;
    QWidget window;
    test::OpenedAddresses opened;
};

// The moment must lie strictly before the end. Here the length is 5.0 s and the moment 5.0 s, so
// it is refused without a seek being asked; the next test adds 0.001 s and it is accepted.
TEST_F(EvidencePlayerEdges, ALengthExactlyAtTheMomentIsRefused) {
    auto player = open(kCue, card("V03", "https://example.org/v03"));
    ASSERT_NE(playback, nullptr);
    playback->setDuration(kCue.seconds);
    playback->becomes(MediaPlayback::ItemStatus::ready);
    ASSERT_TRUE(test::spinUntil([&] { return player->message().has_value(); }, 2000));
    EXPECT_EQ(*player->message(), EvidencePlayer::kFragmentUnavailable);
    EXPECT_TRUE(playback->seeks.empty());
}

TEST_F(EvidencePlayerEdges, ALateFailureReplacesTheVideo) {
    auto player = open(kCue, card("V03", "https://example.org/v03"));
    playback->setDuration(kCue.seconds + 0.001);
    playback->becomes(MediaPlayback::ItemStatus::ready);
    // A ready item is not yet a ready player: the seek to the moment is asked first and stays
    // pending until finishSeeks() answers it. Only then does the player report ready and start to
    // play.
    ASSERT_TRUE(test::spinUntil([&] { return !playback->pendingSeeks.empty(); }, 2000));
    EXPECT_EQ(playback->seeks, std::vector<double>{kCue.seconds});
    EXPECT_FALSE(player->ready());
    playback->finishSeeks(true);
    EXPECT_TRUE(player->ready());
    EXPECT_GT(playback->rate(), 0);
    EXPECT_FALSE(player->message());

    // The item fails after playback has begun, so the message has to come from the later status
    // change, and the surface is hidden to make room for it.
    playback->becomes(MediaPlayback::ItemStatus::failed);
    EXPECT_EQ(player->message(), OperativeMediaController::kNotPlayable);
    EXPECT_FALSE(player->surface()->isVisible());
}

TEST_F(EvidencePlayerEdges, ASeekThatDoesNotFinishEndsInAMessage) {
    auto player = open(kCue, card("V03", "https://example.org/v03"));
    playback->setDuration(60);
    playback->becomes(MediaPlayback::ItemStatus::ready);
    ASSERT_TRUE(test::spinUntil([&] { return !playback->pendingSeeks.empty(); }, 2000));
    // False is what a seek reports when it is overtaken or cancelled. The item itself is still
    // good, so the message differs from the one for an unplayable stream.
    playback->finishSeeks(false);
    EXPECT_EQ(player->message(), EvidencePlayer::kSeekFailed);
    EXPECT_FALSE(player->ready());
}

TEST_F(EvidencePlayerEdges, ACardTheControllerOnlyLinksToIsUnavailable) {
    // Another catalogue video: the controller shows its page and plays nothing.
    auto player = open(kCue, card("V05", "https://example.org/v05", "Видео"));
    ASSERT_TRUE(test::spinUntil([&] { return player->message().has_value(); }, 2000));
    EXPECT_EQ(*player->message(), EvidencePlayer::kFragmentUnavailable);
}

TEST_F(EvidencePlayerEdges, PublicationLinkOnlyForAnAddress) {
    struct Case {
        const char* url;
        bool publication;
    };
    // The empty address and the one with an unclosed bracket give no usable URL, so no publication
    // link is made. The link to the original does not depend on the card's address and is there in
    // all three cases.
    for (const Case& c : {Case{"https://example.org/v03", true}, Case{"", false}, Case{"http://[broken", false}}) {
        auto player = open(kCue, card("V03", c.url));
        EXPECT_EQ(player->publicationLink() != nullptr, c.publication) << c.url;
        ASSERT_NE(player->originalLink(), nullptr);
        EXPECT_EQ(player->originalLink()->address(), referenceStreamPage()) << c.url;
        player->originalLink()->click();
    }
    // One click on the original link in each of the three rounds.
    EXPECT_EQ(opened.opened.size(), 3);
}

}  // namespace
}  // namespace varnholt
