// The compact reference player on the program's media player, with the publisher's lookup
// replaced by one answering with movie files made at test time: an attempt positions the
// recording paused at the field's moment (cue «Поле»), the cue reached follows the time
// (with a millisecond's allowance), a recording no longer than that moment is refused,
// an out-of-sight window drops the controller and its return positions afresh while a
// window behind another only pauses, «Повторить» runs exactly one attempt, and attempts
// overtaken by a later one stay silent. On a scripted player: the four failures.
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/video/fake_media_playback.h"
#include "spin_until.h"
#include "support/test_folder.h"
#include "support/test_movie.h"
#include "theme/busy_notice.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"
#include "video/operative_media_controller.h"
#include "video/reference_lookup.h"
#include "video_screen/field_video_reference.h"
#include "video_screen/reference_control_bar.h"
#include "video_screen/reference_header_bar.h"
#include "video_screen/video_surface.h"

namespace varnholt::test {
namespace {

constexpr int kFramesPerSecond = 20;
constexpr int kPositionWaitMs = 20000;

/// The movie files of the suite, made once: just longer than the field's moment, exactly
/// as long, and a file no player can open.
struct ReferenceClips {
    ReferenceClips() : folder("reference-clips") {
        const auto clip = [](double seconds) {
            return TestMovieSpec{.seconds = seconds, .width = 160, .height = 96, .framesPerSecond = kFramesPerSecond};
        };
        makeTestMovie(folder / "longer.mp4", clip(270));
        makeTestMovie(folder / "exact.mp4", clip(kReferenceFieldMoment));
        writeTruncatedCopy(folder / "longer.mp4", folder / "broken.mp4", 2000);
    }
    QUrl url(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString((folder / name).string())); }
    QUrl longer() const { return url("longer.mp4"); }
    QUrl exact() const { return url("exact.mp4"); }
    QUrl broken() const { return url("broken.mp4"); }
    TestFolder folder;
};

/// The publisher's lookup as the tests script it: it answers with `answer` once the event
/// loop is back, or, while `hold` is set, keeps each question for the test to answer.
struct ScriptedLookups {
    ReferenceLookup lookup() {
        return [this](const QUrl&, std::function<void(std::optional<QUrl>)> done) {
            ++asked;
            if (hold) {
                held.push_back(std::move(done));
                return;
            }
            QTimer::singleShot(0, [done = std::move(done), answer = answer] { done(answer); });
        };
    }
    /// Answers the held question `index` with `stream`.
    void answerHeld(std::size_t index, std::optional<QUrl> stream) {
        auto done = std::exchange(held.at(index), {});
        ASSERT_TRUE(done);
        done(std::move(stream));
    }

    std::optional<QUrl> answer;
    bool hold = false;
    int asked = 0;
    std::vector<std::function<void(std::optional<QUrl>)>> held;
};

class ReferencePlayer : public testing::Test {
protected:
    static void SetUpTestSuite() { clips_ = std::make_unique<ReferenceClips>(); }
    static void TearDownTestSuite() { clips_.reset(); }
    void TearDown() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dropped controllers go
    }
    static const ReferenceClips& clips() { return *clips_; }

    /// Controllers over the program's player and the scripted lookup, counted.
    FieldVideoReference::ControllerFactory controllers() {
        return [this] {
            ++made;
            return std::make_unique<OperativeMediaController>(makeMediaPlayback(), lookups.lookup(), QStringList{});
        };
    }
    /// The player shown in a window of its own.
    FieldVideoReference& show(FieldVideoReference::ControllerFactory factory) {
        view = std::make_unique<FieldVideoReference>(std::move(factory));
        view->resize(1100, 620);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    FieldVideoReference& showOn(std::optional<QUrl> stream) {
        lookups.answer = std::move(stream);
        return show(controllers());
    }
    bool positioned() {
        return spinUntil([&] { return view->ready() || view->failure(); }, kPositionWaitMs) && view->ready();
    }
    bool failed() {
        return spinUntil([&] { return view->ready() || view->failure(); }, kPositionWaitMs) && view->failure();
    }
    QWidget* page() const {
        return view->loadingNotice()->parentWidget()->findChild<QStackedLayout*>()->currentWidget();
    }
    std::optional<QString> currentCueTitle() const {
        const std::optional<std::size_t> index = view->controlBar()->currentCue();
        return index ? std::optional(referenceCues()[*index].title) : std::nullopt;
    }
    /// The frame the surface shows, by the code drawn into it.
    std::optional<int> shownFrame() const {
        const QImage picture = view->surface()->picture().convertToFormat(QImage::Format_Grayscale8);
        return readFrameCode(picture.width(), picture.height(),
                             [&](int x, int y) { return qGray(picture.pixel(x, y)); });
    }

    static inline std::unique_ptr<ReferenceClips> clips_;
    ScriptedLookups lookups;
    int made = 0;
    std::unique_ptr<FieldVideoReference> view;
};

TEST_F(ReferencePlayer, AnAttemptLeavesTheRecordingPausedAtTheField) {
    FieldVideoReference& player = showOn(clips().longer());
    EXPECT_EQ(page(), player.loadingNotice());
    EXPECT_EQ(player.loadingNotice()->title()->text(), QStringLiteral("Загрузка записи издателя…"));
    ASSERT_TRUE(positioned()) << player.failure().value_or(QString()).toStdString();
    OperativeMediaController* media = player.media();
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(media->acceptsTestArguments());
    EXPECT_EQ(media->time(), kReferenceFieldMoment);
    EXPECT_FALSE(media->playing());
    EXPECT_EQ(media->player()->rate(), 0);
    EXPECT_NEAR(media->player()->position(), kReferenceFieldMoment, 0.05);
    EXPECT_EQ(page(), player.surface()->parentWidget());
    EXPECT_EQ(player.surface()->accessibleName(), QStringLiteral("Учебная запись V03. Отдельный случай L5–S1"));
    EXPECT_EQ(player.surface()->playback(), media->player());
    // The picture is the frame holding the moment.
    ASSERT_TRUE(spinUntil([&] { return !player.surface()->picture().isNull(); }, 5000));
    EXPECT_EQ(shownFrame(), frameAt(kReferenceFieldMoment, kFramesPerSecond));

    ReferenceControlBar* bar = player.controlBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(currentCueTitle(), QStringLiteral("Поле"));
    for (std::size_t index = 0; index < bar->cueButtons().size(); ++index)
        EXPECT_EQ(bar->cueButtons()[index]->prominent(), index == 3) << index;
    EXPECT_EQ(bar->cueButtons()[3]->toolTip(), QStringLiteral("К реплике «Поле» · 04:29.750"));
    EXPECT_EQ(bar->toggleButton()->text(), QStringLiteral("Смотреть"));
    EXPECT_TRUE(spinUntil([&] { return bar->timeLabel()->text() == QStringLiteral("04:29 / 04:30"); }, 2000))
        << bar->timeLabel()->text().toStdString();

    // The header's links lead to the publication and to the publisher's page.
    ReferenceHeaderBar* header = player.headerBar();
    EXPECT_EQ(header->citationLink()->address(), ReferencePublication::abstractPage());
    EXPECT_EQ(header->articleLink()->address(), ReferencePublication::articlePage());
    EXPECT_EQ(header->originalLink()->address(), referenceStreamPage());
    EXPECT_EQ(made, 1);

    const QString shots = qEnvironmentVariable("VARNHOLT_VIDEO_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(player.grab().save(QDir(shots).filePath(QStringLiteral("reference-player-field.png"))));
    }
}

TEST_F(ReferencePlayer, TheCueReachedFollowsTheTimeAndACuePausesThere) {
    FieldVideoReference& player = showOn(clips().longer());
    ASSERT_TRUE(positioned());
    OperativeMediaController* media = player.media();
    ReferenceControlBar* bar = player.controlBar();
    const struct {
        double time;
        std::optional<QString> cue;
    } cases[] = {{89.56, std::nullopt}, {89.5695, QStringLiteral("МРТ")}, {224.2, QStringLiteral("Ретрактор")}};
    for (const auto& c : cases) {
        media->seek(c.time);
        EXPECT_EQ(currentCueTitle(), c.cue) << c.time;
        for (std::size_t index = 0; index < bar->cueButtons().size(); ++index)
            EXPECT_EQ(bar->cueButtons()[index]->prominent(), c.cue && referenceCues()[index].title == *c.cue);
    }

    // A cue pressed while playing pauses and goes there; only the play button plays on.
    QTest::mouseClick(bar->toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(media->playing());
    EXPECT_EQ(bar->toggleButton()->text(), QStringLiteral("Пауза"));
    QTest::mouseClick(bar->cueButtons()[2], Qt::LeftButton);  // «Микроскоп»
    EXPECT_FALSE(media->playing());
    EXPECT_EQ(media->player()->rate(), 0);
    EXPECT_EQ(media->time(), 228.81);
    EXPECT_EQ(currentCueTitle(), QStringLiteral("Микроскоп"));
    EXPECT_EQ(bar->toggleButton()->text(), QStringLiteral("Смотреть"));
    settle(400);
    EXPECT_FALSE(media->playing());
    EXPECT_NEAR(media->player()->position(), 228.81, 0.06);
}

TEST_F(ReferencePlayer, ARecordingMustBeLongerThanTheFieldsMoment) {
    const struct {
        const char* name;
        QUrl clip;
        bool accepted;
    } cases[] = {{"269.75 s", clips().exact(), false}, {"270 s", clips().longer(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldVideoReference& player = showOn(c.clip);
        ASSERT_TRUE(spinUntil([&] { return player.ready() || player.failure(); }, kPositionWaitMs));
        EXPECT_EQ(player.ready(), c.accepted);
        if (c.accepted) continue;
        EXPECT_EQ(player.failure(), FieldVideoReference::kFragmentUnavailable);
        EXPECT_EQ(player.media(), nullptr);
        EXPECT_EQ(page(), player.retryButton()->parentWidget());
        EXPECT_EQ(player.failureLabel()->text(), FieldVideoReference::kFragmentUnavailable);
        EXPECT_TRUE(player.retryButton()->isVisible());
        EXPECT_TRUE(player.retryButton()->prominent());
        EXPECT_FALSE(player.controlBar()->isVisible());
    }
}

TEST_F(ReferencePlayer, OutOfSightDropsTheControllerAndTheReturnPositionsAfresh) {
    FieldVideoReference& player = showOn(clips().longer());
    ASSERT_TRUE(positioned());
    const QPointer<OperativeMediaController> first = player.media();
    player.media()->seek(100);

    // The window's phase goes to the background and back.
    player.applyPhase(ScenePhase::background);
    EXPECT_EQ(player.media(), nullptr);
    EXPECT_FALSE(player.ready());
    EXPECT_FALSE(player.failure());
    EXPECT_FALSE(player.controlBar()->isVisible());
    EXPECT_NE(page(), player.loadingNotice()) << "nothing shows out of sight";
    EXPECT_NE(page(), player.surface()->parentWidget());
    settle(300);
    EXPECT_EQ(made, 1) << "no attempt out of sight";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the controller went";
    player.applyPhase(ScenePhase::active);
    EXPECT_EQ(page(), player.loadingNotice());
    ASSERT_TRUE(positioned());
    EXPECT_EQ(made, 2);
    EXPECT_EQ(player.media()->time(), kReferenceFieldMoment) << "the earlier position is lost";

    // The window itself hidden and shown again.
    player.hide();
    EXPECT_EQ(player.media(), nullptr);
    player.show();
    ASSERT_TRUE(positioned());
    EXPECT_EQ(made, 3);
    EXPECT_EQ(player.media()->time(), kReferenceFieldMoment);
}

TEST_F(ReferencePlayer, AWindowBehindAnotherOnlyPauses) {
    FieldVideoReference& player = showOn(clips().longer());
    ASSERT_TRUE(positioned());
    OperativeMediaController* media = player.media();
    media->seek(30);
    media->toggle();
    ASSERT_TRUE(spinUntil([&] { return media->time() > 30.2; }, 5000)) << "it plays";
    player.applyPhase(ScenePhase::inactive);
    EXPECT_FALSE(media->playing());
    EXPECT_EQ(media->player()->rate(), 0);
    const double pausedAt = media->player()->position();
    EXPECT_GT(pausedAt, 30);
    player.applyPhase(ScenePhase::active);
    settle(400);
    EXPECT_EQ(player.media(), media) << "kept loaded";
    EXPECT_TRUE(player.ready());
    EXPECT_FALSE(media->playing()) << "and not resumed";
    EXPECT_NEAR(media->player()->position(), pausedAt, 0.06);
    EXPECT_EQ(made, 1);
}

TEST_F(ReferencePlayer, RetryRunsExactlyOneAttempt) {
    FieldVideoReference& player = showOn(std::nullopt);
    ASSERT_TRUE(failed());
    EXPECT_EQ(player.failure(), FieldVideoReference::kOpenFailed);
    EXPECT_EQ(player.media(), nullptr);
    EXPECT_EQ(made, 1);

    lookups.answer = clips().longer();
    QTest::mouseClick(player.retryButton(), Qt::LeftButton);
    EXPECT_EQ(player.failure(), std::nullopt) << "the failure gives way at once";
    EXPECT_EQ(page(), player.loadingNotice());
    EXPECT_EQ(player.revision(), 1);
    ASSERT_TRUE(positioned());
    settle(500);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(lookups.asked, 2);
    EXPECT_TRUE(player.ready());
}

TEST_F(ReferencePlayer, OvertakenAttemptsStaySilent) {
    lookups.hold = true;
    FieldVideoReference& player = show(controllers());
    ASSERT_TRUE(spinUntil([&] { return lookups.held.size() == 1; }, 2000));
    player.retry();
    ASSERT_EQ(lookups.held.size(), 2u);
    // The first attempt's load returns after it was overtaken: it plays nothing and says
    // nothing, also when its stream cannot be played.
    lookups.answerHeld(0, clips().broken());
    settle(500);
    EXPECT_EQ(player.failure(), std::nullopt);
    EXPECT_FALSE(player.ready());
    EXPECT_EQ(page(), player.loadingNotice());

    lookups.answerHeld(1, clips().longer());
    ASSERT_TRUE(positioned());
    OperativeMediaController* media = player.media();

    // Two more attempts overtake each other; the earlier one's load fails late.
    player.retry();
    player.retry();
    ASSERT_EQ(lookups.held.size(), 4u);
    lookups.answerHeld(2, std::nullopt);
    settle(300);
    EXPECT_EQ(player.failure(), std::nullopt);
    lookups.answerHeld(3, clips().longer());
    ASSERT_TRUE(positioned());
    EXPECT_NE(player.media(), media);
    settle(500);
    EXPECT_EQ(player.failure(), std::nullopt);
    EXPECT_EQ(made, 4);
}

/// The player over scripted players: the test decides when items are ready, how long
/// they are and whether seeks finish.
class ScriptedReferencePlayer : public ReferencePlayer {
protected:
    FieldVideoReference::ControllerFactory scriptedControllers() {
        return [this] {
            ++made;
            auto playback = std::make_unique<FakeMediaPlayback>();
            fake = playback.get();
            return std::make_unique<OperativeMediaController>(std::move(playback), lookups.lookup(), QStringList{});
        };
    }
    /// The attempt's item has come (the lookup answered and the controller installed it).
    bool installed() {
        return spinUntil([&] { return fake && fake->hasItem(); }, 2000);
    }
    /// The player of the latest controller; it goes with its controller.
    QPointer<FakeMediaPlayback> fake;
};

TEST_F(ScriptedReferencePlayer, EachFailureHasItsMessage) {
    enum class Fault { noStream, tooShort, seekUnfinished, failsLater };
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {Fault::noStream, FieldVideoReference::kOpenFailed},
        {Fault::tooShort, FieldVideoReference::kFragmentUnavailable},
        {Fault::seekUnfinished, FieldVideoReference::kSeekFailed},
        {Fault::failsLater, FieldVideoReference::kRecordingUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        fake = nullptr;
        lookups.answer = c.fault == Fault::noStream ? std::nullopt : std::optional(clips().longer());
        FieldVideoReference& player = show(scriptedControllers());
        if (c.fault != Fault::noStream) {
            ASSERT_TRUE(installed());
            fake->setDuration(c.fault == Fault::tooShort ? kReferenceFieldMoment : 300);
            fake->becomes(MediaPlayback::ItemStatus::ready);
            if (c.fault != Fault::tooShort) {
                ASSERT_TRUE(spinUntil([&] { return !fake->pendingSeeks.empty(); }, 2000));
                EXPECT_EQ(fake->seeks.back(), kReferenceFieldMoment);
                fake->finishSeeks(c.fault == Fault::failsLater);
            }
            if (c.fault == Fault::failsLater) {
                ASSERT_TRUE(player.ready());
                fake->becomes(MediaPlayback::ItemStatus::failed);
            }
        }
        ASSERT_TRUE(spinUntil([&] { return player.failure().has_value(); }, 2000));
        EXPECT_EQ(player.failure(), c.message);
        EXPECT_EQ(player.media(), nullptr);
        EXPECT_FALSE(player.ready());
        EXPECT_EQ(page(), player.retryButton()->parentWidget());
        settle(200);
        EXPECT_EQ(player.failure(), c.message) << "one message, not overwritten";
    }
}

}  // namespace
}  // namespace varnholt::test
