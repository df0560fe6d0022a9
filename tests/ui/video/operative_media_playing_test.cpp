// The recording controller on the real player and movie files made for the test: a local
// file is positioned and stepped frame-exactly, plays at the chosen rate, and a file the
// player cannot open ends in the playback message.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "real_movie.h"
#include "support/test_folder.h"
#include "video/operative_media_controller.h"

namespace varnholt {
namespace {

using test::frameAt;
using test::spinUntil;
using Status = MediaPlayback::ItemStatus;

class OperativeMediaPlaying : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TestFolder("operative-media-playing");
        test::makeTestMovie(*folder_ / "clip.mp4", {.seconds = 40, .framesPerSecond = 25});
        test::writeTruncatedCopy(*folder_ / "clip.mp4", *folder_ / "truncated.mp4", 30000);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static QUrl file(const char* name) { return test::fileUrl(*folder_ / name); }
    bool ready() const { return media_.player()->status() == Status::ready; }
    /// Waits until the picture shows frame `frame`.
    bool shows(int frame) const {
        return spinUntil([&] { return test::shownFrame(*media_.player()) == frame; });
    }

    static TestFolder* folder_;
    OperativeMediaController media_{
        makeMediaPlayback(), [](const QUrl&, auto done) { done(std::nullopt); }, {QStringLiteral("varnholt")}};
};

TestFolder* OperativeMediaPlaying::folder_ = nullptr;

TEST_F(OperativeMediaPlaying, ALocalFileIsPositionedAndSteppedFrameExactly) {
    media_.openLocal(file("clip.mp4"));
    ASSERT_TRUE(spinUntil([&] { return ready(); }));
    ASSERT_TRUE(spinUntil([&] { return media_.duration() != OperativeMediaController::kInitialDuration; }));
    EXPECT_NEAR(media_.duration(), 40, 0.1);
    EXPECT_EQ(media_.timeLabel(), "00:00 / 00:40");

    media_.seek(18.3);  // 8.3 s past the key frame at 10 s
    EXPECT_EQ(media_.time(), 18.3);
    EXPECT_TRUE(shows(frameAt(18.3, 25)));
    media_.step(1);
    EXPECT_TRUE(shows(frameAt(18.3, 25) + 1));
    media_.step(-1);
    media_.step(-1);
    EXPECT_TRUE(shows(frameAt(18.3, 25) - 1));
    EXPECT_TRUE(spinUntil([&] { return std::abs(media_.time() - (frameAt(18.3, 25) - 0.5) / 25.0) < 0.03; }));
    EXPECT_FALSE(media_.playing());
    EXPECT_EQ(media_.error(), std::nullopt);
}

TEST_F(OperativeMediaPlaying, PlaysAtTheChosenRate) {
    media_.openLocal(file("clip.mp4"));
    ASSERT_TRUE(spinUntil([&] { return ready(); }));
    for (const float rate : {0.5f, 1.5f}) {
        SCOPED_TRACE(rate);
        media_.seek(4);
        ASSERT_TRUE(shows(frameAt(4, 25)));
        media_.setRate(rate);
        media_.toggle();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(spinUntil([&] { return media_.time() >= 5.5; }));
        const double wall = clock.elapsed() / 1000.0;
        EXPECT_TRUE(media_.playing());
        media_.toggle();
        EXPECT_FALSE(media_.playing());
        // 1.5 s of the recording, read every 0.2 s.
        EXPECT_NEAR(wall, 1.5 / rate, 0.5);
    }
}

TEST_F(OperativeMediaPlaying, AFileThePlayerCannotOpenEndsInThePlaybackMessage) {
    media_.openLocal(file("truncated.mp4"));
    ASSERT_TRUE(spinUntil([&] { return media_.error().has_value(); }));
    EXPECT_EQ(media_.error(), QStringLiteral("Запись не воспроизводится. Откройте оригинал или локальный файл."));
    EXPECT_EQ(media_.sourceID(), "LOCAL");
    EXPECT_FALSE(media_.playing());

    // The next file plays again.
    media_.openLocal(file("clip.mp4"));
    EXPECT_EQ(media_.error(), std::nullopt);
    EXPECT_TRUE(spinUntil([&] { return ready(); }));
}

}  // namespace
}  // namespace varnholt
