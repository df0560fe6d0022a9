#pragma once
// The sheet that plays one moment of the reference recording "V03" from the evidence sheet:
// a private recording controller, made when the sheet is first shown, loads the recording
// from the catalogue's "V03" card, waits for the item, stands at the moment and plays from
// it. There is no retry: a message stays until the sheet is closed. Closing the sheet
// («Закрыть» or Escape) pauses the player and removes its item.
#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

#include "simulator/source_record.h"
#include "video/media_playback.h"
#include "video_screen/corvasse_evidence.h"
#include "video_screen/media_controller_factory.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace varnholt {

class CaptionLink;
class CorvasseButton;
class ModelSlider;
class OperativeMediaController;
class VideoSurface;

class EvidencePlayer final : public QDialog {
    Q_OBJECT

public:
    static inline const QString kFragmentUnavailable =
        QStringLiteral("Фрагмент недоступен. Откройте запись у издателя.");
    static inline const QString kSeekFailed = QStringLiteral("Не удалось перейти к реплике.");
    /// The wait for the item: this many looks, this far apart.
    static constexpr int kWaitIntervalMs = kItemWaitIntervalMs;
    static constexpr int kWaitLimit = kItemWaitLimit;

    EvidencePlayer(CorvasseEvidence::Cue cue, SourceRecord source, QWidget* parent,
                   MediaControllerFactory makeController = programMediaControllers());
    ~EvidencePlayer() override;

    /// The sheet's controller; none before the sheet is first shown.
    OperativeMediaController* media() const { return media_.get(); }
    /// The recording stands at the moment (and plays from it).
    bool ready() const { return ready_; }
    /// The message the video area shows instead of the video, if any.
    std::optional<QString> message() const;

    QAbstractButton* backToCueButton() const;
    /// «Публикация»: none when the card's address does not parse.
    CaptionLink* publicationLink() const { return publication_; }
    CaptionLink* originalLink() const { return original_; }
    VideoSurface* surface() const { return surface_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void loaded();
    void lookAtItem();
    void standAtCue();
    void fail(const QString& message);
    void backToCue();
    void playFromHere();
    /// Ends the running task and empties the player.
    void stop();
    void refresh();

    CorvasseEvidence::Cue cue_;
    SourceRecord source_;
    MediaControllerFactory makeController_;
    std::unique_ptr<OperativeMediaController> media_;
    bool ready_ = false;
    std::optional<QString> failure_;
    /// Raised when the task ends, so that its late callbacks do nothing.
    unsigned task_ = 0;
    int waits_ = 0;
    QTimer waitTimer_;

    QStackedWidget* area_;
    QLabel* messageLabel_;
    QWidget* loadingPage_;
    QWidget* videoPage_;
    VideoSurface* surface_;
    CorvasseButton* playPause_;
    ModelSlider* position_;
    QLabel* timeLabel_;
    CorvasseButton* backToCue_;
    CaptionLink* publication_ = nullptr;
    CaptionLink* original_;
};

}  // namespace varnholt
