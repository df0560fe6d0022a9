// The Qt Multimedia player on clips made at test time: items become ready or fail, seeks
// land on exactly the frame that holds the target (also far from a key frame), frame
// steps move by one frame, rates play at their speed, a seek's completion is told once,
// also when it is overtaken or its item goes, and a player that has not made its backend
// yet acts as one that has.
#include <QElapsedTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <gtest/gtest.h>

#include <atomic>
#include <tuple>
#include <vector>

#include "real_movie.h"
#include "support/test_folder.h"
#include "video/qt_media_playback.h"

namespace varnholt {
namespace {

using test::frameAt;
using test::seekAndRead;
using test::spinUntil;

class QtMediaPlaybackTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TestFolder("qt-media-playback");
        test::makeTestMovie(*folder_ / "clip.mp4", {.seconds = 30, .framesPerSecond = 25});
        test::makeTestMovie(*folder_ / "clip.webm", {.seconds = 12, .framesPerSecond = 20, .codec = "libvpx"});
        test::writeTruncatedCopy(*folder_ / "clip.mp4", *folder_ / "truncated.mp4", 40000);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    /// Installs `name` and waits until it is ready.
    void open(const char* name) {
        player_.setItem(test::fileUrl(*folder_ / name));
        ASSERT_EQ(player_.status(), MediaPlayback::ItemStatus::pending);
        ASSERT_TRUE(spinUntil([&] { return player_.status() == MediaPlayback::ItemStatus::ready; }));
    }

    static TestFolder* folder_;
    QtMediaPlayback player_;
};

TestFolder* QtMediaPlaybackTest::folder_ = nullptr;

TEST_F(QtMediaPlaybackTest, SeeksLandOnTheFrameThatHoldsTheTarget) {
    open("clip.mp4");
    EXPECT_NEAR(player_.itemDuration(), 30, 0.1);
    // The clip has one key frame every 10 s: 19.98 s lies 9.98 s past one.
    for (const double target : {0.0, 5.0, 19.98, 12.345, 0.04, 29.9}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(seekAndRead(player_, target), frameAt(target, 25));
    }
}

TEST_F(QtMediaPlaybackTest, StepsMoveOneFrameEitherWay) {
    struct Case {
        const char* file;
        int fps;
    };
    for (const Case& c : {Case{"clip.mp4", 25}, Case{"clip.webm", 20}}) {
        SCOPED_TRACE(c.file);
        open(c.file);
        ASSERT_EQ(seekAndRead(player_, 7.3), frameAt(7.3, c.fps));
        int expected = frameAt(7.3, c.fps);
        for (const int frames : {1, 1, -1, -1, -1, 1}) {
            expected += frames;
            player_.step(frames);
            EXPECT_TRUE(spinUntil([&] { return test::shownFrame(player_) == expected; })) << frames;
        }
    }
}

TEST_F(QtMediaPlaybackTest, PlaysAtTheChosenRate) {
    open("clip.mp4");
    for (const float rate : {0.5f, 1.5f}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(seekAndRead(player_, 2).has_value());
        player_.play(rate);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(spinUntil([&] { return player_.position() > 3.0; }));
        const double wall = clock.elapsed() / 1000.0;
        player_.pause();
        EXPECT_EQ(player_.rate(), 0);
        // One media second takes 1 / rate seconds, give or take the start.
        EXPECT_NEAR(wall, 1.0 / rate, 0.35);
    }
}

TEST_F(QtMediaPlaybackTest, ReportsTheRateOnlyWhilePlaying) {
    open("clip.mp4");
    EXPECT_EQ(player_.rate(), 0);
    player_.setRate(1.5f);
    EXPECT_EQ(player_.rate(), 0);
    player_.play(0.5f);
    EXPECT_EQ(player_.rate(), 0.5f);
    player_.setRate(1.5f);
    EXPECT_EQ(player_.rate(), 1.5f);
    player_.pause();
    EXPECT_EQ(player_.rate(), 0);
}

TEST_F(QtMediaPlaybackTest, ATruncatedFileFails) {
    int changes = 0;
    QObject::connect(&player_, &MediaPlayback::statusChanged, [&] { ++changes; });
    player_.setItem(test::fileUrl(*folder_ / "truncated.mp4"));
    EXPECT_TRUE(spinUntil([&] { return player_.status() == MediaPlayback::ItemStatus::failed; }));
    // The backend goes on to call the broken file loaded; it stays failed.
    test::settle(500);
    EXPECT_EQ(player_.status(), MediaPlayback::ItemStatus::failed);
    EXPECT_TRUE(player_.hasItem());
    EXPECT_EQ(changes, 1);
}

TEST_F(QtMediaPlaybackTest, ASeekIsToldOnceAndNotFinishedWhenOvertakenOrRemoved) {
    open("clip.mp4");
    std::vector<bool> first, second;
    player_.seek(3, [&](bool finished) { first.push_back(finished); });
    player_.seek(4, [&](bool finished) { second.push_back(finished); });
    EXPECT_EQ(first, std::vector<bool>{false});
    ASSERT_TRUE(spinUntil([&] { return !second.empty(); }));
    EXPECT_EQ(second, std::vector<bool>{true});

    std::vector<bool> removed, cancelled;
    player_.seek(6, [&](bool finished) { cancelled.push_back(finished); });
    player_.cancelPendingSeeks();
    player_.seek(8, [&](bool finished) { removed.push_back(finished); });
    player_.removeItem();
    EXPECT_EQ(cancelled, std::vector<bool>{false});
    EXPECT_EQ(removed, std::vector<bool>{false});
    EXPECT_EQ(player_.status(), MediaPlayback::ItemStatus::none);
    test::settle(300);
    EXPECT_EQ(second.size() + removed.size() + cancelled.size(), 3u);
}

TEST_F(QtMediaPlaybackTest, ASeekAskedWhileTheItemOpensWaitsForIt) {
    player_.setItem(test::fileUrl(*folder_ / "clip.mp4"));
    std::optional<bool> finished;
    player_.seek(11.5, [&](bool value) { finished = value; });
    ASSERT_TRUE(spinUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(test::shownFrame(player_), frameAt(11.5, 25));
}

// The backend is made for the first item or the first sink asked for; until then every
// call answers and acts as it does on a player with its backend and without an item.
TEST_F(QtMediaPlaybackTest, BeforeItsBackendIsMadeItActsAsAPlayerWithoutAnItem) {
    const auto exercise = [](QtMediaPlayback& player) {
        std::vector<bool> seeks;
        const auto answers = [&] {
            return std::tuple(static_cast<int>(player.status()), player.hasItem(), player.rate(), player.position(),
                              player.itemDuration());
        };
        const auto before = answers();
        player.pause();
        player.play(1);
        player.setRate(2);
        player.step(1);
        player.seek(3, [&](bool finished) { seeks.push_back(finished); });
        player.cancelPendingSeeks();
        player.removeItem();
        test::settle(100);
        return std::tuple(before, answers(), seeks);
    };
    QtMediaPlayback untouched;
    QtMediaPlayback made;
    ASSERT_NE(made.videoSink(), nullptr);
    EXPECT_EQ(exercise(untouched), exercise(made));
    // Made afterwards, the backend plays the first item as it would have from the start.
    untouched.setItem(test::fileUrl(*folder_ / "clip.mp4"));
    ASSERT_TRUE(spinUntil([&] { return untouched.status() == MediaPlayback::ItemStatus::ready; }));
    EXPECT_EQ(seekAndRead(untouched, 4.2), frameAt(4.2, 25));
}

// A surface copies every frame the sink hands out, on the backend's thread as it comes;
// the player going while it plays must hand it no frame that was already freed.
TEST_F(QtMediaPlaybackTest, GoesWhilePlayingWithoutHarm) {
    QObject surface;
    QVideoFrame copied;
    std::atomic<int> frames = 0;
    for (int round = 0; round < 3; ++round) {
        auto player = std::make_unique<QtMediaPlayback>();
        QObject::connect(
            player->videoSink(), &QVideoSink::videoFrameChanged, &surface,
            [&](const QVideoFrame& frame) {
                copied = frame;
                ++frames;
            },
            Qt::DirectConnection);
        player->setItem(test::fileUrl(*folder_ / "clip.mp4"));
        ASSERT_TRUE(spinUntil([&] { return player->status() == MediaPlayback::ItemStatus::ready; }));
        player->play(1.5f);
        test::settle(200);
        player.reset();
        test::settle(50);
    }
    EXPECT_GT(frames, 3);
}

}  // namespace
}  // namespace varnholt
