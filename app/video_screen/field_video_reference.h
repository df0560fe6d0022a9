#pragma once
// The compact player of the teaching recording "V03" (another patient's L5–S1 case) that
// the 3D field screen shows beside the reconstructed field. It never touches the shared
// recording controller: each attempt makes a controller of its own (its automated-check
// hooks off), opens V03 through it, waits for the item, positions it at the moment the
// narration reaches the operative field (269.75 s, the cue «Поле») and leaves it paused
// there. Beneath the header with the publication's links, the video area shows one of:
// the progress notice while an attempt runs, the picture once positioned, a failure with
// «Повторить» (which runs exactly one new attempt), or nothing while the window is out of
// sight. The control bar under a positioned recording plays and pauses it, shows the time
// and jumps to the eleven cues.
//
// An attempt runs while the view is shown and its window is not out of sight; a window
// that goes out of sight drops the controller, and its return starts a fresh attempt. A
// window shown but not in front only pauses. Attempts may overlap (one overtaken while it
// still waits for its load), so each checks after every wait that its controller is still
// the view's, and an overtaken one ends without a word. Confined to the UI thread.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/scene_phase.h"
#include "video/media_playback.h"
#include "video_screen/media_controller_factory.h"
#include "video_screen/reference_cues.h"

class QStackedLayout;

namespace varnholt {

class BusyNotice;
class CorvasseButton;
class ModelSlider;
class OperativeMediaController;
class ReferenceControlBar;
class ReferenceHeaderBar;
class SymbolLabel;
class VideoSurface;
class WindowPhase;

class FieldVideoReference final : public QWidget {
    Q_OBJECT

public:
    using Cue = ReferenceCue;
    /// Makes the controller of one attempt.
    using ControllerFactory = MediaControllerFactory;

    static inline const QString kOpenFailed =
        QStringLiteral("Не удалось открыть V03. Проверьте подключение или откройте оригинал.");
    static inline const QString kFragmentUnavailable =
        QStringLiteral("Фрагмент недоступен. Откройте оригинал у издателя.");
    static inline const QString kSeekFailed = QStringLiteral("Не удалось перейти к описанию операционного поля.");
    static inline const QString kRecordingUnavailable =
        QStringLiteral("Запись недоступна. Проверьте подключение или откройте оригинал.");
    static inline const QString kLoadingTitle = QStringLiteral("Загрузка записи издателя…");
    static inline const QString kVideoAccessibleName = QStringLiteral("Учебная запись V03. Отдельный случай L5–S1");
    /// How often and how many times an attempt looks whether its item is ready.
    static constexpr int kWaitIntervalMs = kItemWaitIntervalMs;
    static constexpr int kMaxWaits = kItemWaitLimit;

    explicit FieldVideoReference(QWidget* parent = nullptr);
    /// With the controllers `controllers` makes (a test's player or lookup).
    explicit FieldVideoReference(ControllerFactory controllers, QWidget* parent = nullptr);
    ~FieldVideoReference() override;

    /// The controller of the current attempt; none before the first, after a failure and
    /// while the window is out of sight.
    OperativeMediaController* media() const { return media_.get(); }
    /// The recording is positioned and shown.
    bool ready() const { return ready_; }
    /// The message shown in place of the video.
    const std::optional<QString>& failure() const { return failure_; }
    /// Counts the retries; each starts one new attempt.
    int revision() const { return revision_; }
    /// The window's phase as last applied.
    ScenePhase phase() const { return phase_; }

    /// Applies a change of the window's phase (the view follows its window by itself):
    /// any phase but active pauses; out of sight drops the controller as well.
    void applyPhase(ScenePhase phase);
    /// «Повторить»: one new attempt in place of the current.
    void retry();
    /// Pauses the current controller's player.
    void pause();

    // Parts of the view, for tests and accessibility.
    ReferenceHeaderBar* headerBar() const { return header_; }
    ReferenceControlBar* controlBar() const { return controls_; }
    VideoSurface* surface() const { return surface_; }
    ModelSlider* positionSlider() const { return position_; }
    BusyNotice* loadingNotice() const { return loading_; }
    SymbolLabel* failureLabel() const { return failureLabel_; }
    CorvasseButton* retryButton() const { return retry_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Attempt;
    /// What the running preparation is keyed by: none while the view is hidden, the
    /// background while its window is out of sight, else the revision.
    struct TaskKey {
        bool background = false;
        int revision = 0;
        friend bool operator==(const TaskKey&, const TaskKey&) = default;
    };

    /// Starts, restarts or cancels the preparation as the view's visibility, the phase
    /// and the revision say.
    void refreshTask();
    void prepare();
    void afterLoad(Attempt* attempt);
    void look(Attempt* attempt);
    void afterWait(Attempt* attempt);
    void afterSeek(Attempt* attempt, bool finished);
    /// The attempt was cancelled or its controller is no longer the view's.
    bool overtaken(const Attempt* attempt) const;
    void fail(const QString& message);
    /// Ends what `controller`'s player is doing: paused, no pending seek, no item, no
    /// file access held.
    static void stop(OperativeMediaController& controller);
    /// Stops and drops the current controller; the view shows nothing positioned.
    void dropMedia();
    void setMedia(std::shared_ptr<OperativeMediaController> media);
    void mediaErrorChanged(OperativeMediaController* controller);
    void refresh();

    ControllerFactory controllers_;
    WindowPhase* windowPhase_ = nullptr;
    ScenePhase phase_ = ScenePhase::active;
    std::shared_ptr<OperativeMediaController> media_;
    bool ready_ = false;
    std::optional<QString> failure_;
    int revision_ = 0;
    bool shown_ = false;
    std::optional<TaskKey> taskKey_;
    QPointer<Attempt> task_;
    /// The context of the connections to `media_`: they go with it.
    QObject* watching_ = nullptr;

    ReferenceHeaderBar* header_ = nullptr;
    QStackedLayout* area_ = nullptr;
    QWidget* failurePanel_ = nullptr;
    SymbolLabel* failureLabel_ = nullptr;
    CorvasseButton* retry_ = nullptr;
    QWidget* videoPage_ = nullptr;
    VideoSurface* surface_ = nullptr;
    ModelSlider* position_ = nullptr;
    QWidget* blank_ = nullptr;
    BusyNotice* loading_ = nullptr;
    ReferenceControlBar* controls_ = nullptr;
};

}  // namespace varnholt
