#pragma once
// The control bar of the compact reference player, bound to the controller of the attempt
// that positioned the recording: play or pause with the time beneath, and one button per
// cue of the narration, the cue reached by now drawn prominent. It follows the
// controller's time and play state as they change.
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace varnholt {

class CorvasseButton;
class OperativeMediaController;

class ReferenceControlBar final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kCueNote =
        QStringLiteral("Метки по началу реплик. Действие в кадре может начинаться в другое время.");

    explicit ReferenceControlBar(QWidget* parent = nullptr);

    /// Follows `media` from now on (none: follows nothing).
    void bind(OperativeMediaController* media);

    CorvasseButton* toggleButton() const { return toggle_; }
    QLabel* timeLabel() const { return time_; }
    /// The cue buttons in the order of referenceCues().
    const std::vector<CorvasseButton*>& cueButtons() const { return cues_; }
    /// The index of the prominent cue button, none while no cue has been reached.
    std::optional<std::size_t> currentCue() const { return current_; }

signals:
    void toggleRequested();
    /// A cue button was pressed: the recording is to be paused and moved to `seconds`.
    void cueChosen(double seconds);

private:
    void refresh();

    CorvasseButton* toggle_;
    QLabel* time_;
    std::vector<CorvasseButton*> cues_;
    std::optional<std::size_t> current_;
    QPointer<OperativeMediaController> media_;
    /// The context of the connections to `media_`: they go with it.
    QObject* following_ = nullptr;
};

}  // namespace varnholt
