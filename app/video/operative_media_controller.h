#pragma once
// The observable model of one operative recording and of the player that plays it: finds
// the stream of the reference recording "V03" through the publisher's pages, points at
// the publisher's page of any other catalogue video, plays local movie files, and keeps
// position, length, play state and the chosen rate where the screens read them. The
// root model holds one for the life of the process; the compact players make their own.
// Every setter notifies only on a change. Confined to the UI thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "simulator/source_record.h"
#include "video/media_playback.h"
#include "video/reference_lookup.h"

namespace varnholt {

class OperativeMediaController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kReferenceSourceID = QStringLiteral("V03");
    static inline const QString kLocalSourceID = QStringLiteral("LOCAL");
    static inline const QString kReferenceTitle = QStringLiteral("L5–S1 · тубулярная микродискэктомия");
    static inline const QString kLocalTitle = QStringLiteral("Локальная учебная запись");
    static inline const QString kSourceUnavailable =
        QStringLiteral("Источник сейчас недоступен. Можно открыть страницу издателя или свою локальную запись.");
    static inline const QString kNotPlayable =
        QStringLiteral("Запись не воспроизводится. Откройте оригинал или локальный файл.");
    /// The length a fresh controller assumes until an item reports its own.
    static constexpr double kInitialDuration = 629;
    /// How often the player's position, length and play state are read.
    static constexpr int kReportIntervalMs = 200;

    /// `player` and `lookup` default to the program's; `arguments` are the launch
    /// arguments the automated-check hooks read.
    explicit OperativeMediaController(std::unique_ptr<MediaPlayback> player = makeMediaPlayback(),
                                      ReferenceLookup lookup = publisherReferenceLookup(),
                                      QStringList arguments = defaultArguments(), QObject* parent = nullptr);
    ~OperativeMediaController() override;

    /// Created with the controller, never replaced.
    MediaPlayback* player() const { return player_.get(); }

    QString sourceID() const { return sourceID_; }
    QString title() const { return title_; }
    QUrl originalURL() const { return originalURL_; }
    std::optional<QUrl> publisherPage() const { return publisherPage_; }
    bool loading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    double time() const { return time_; }
    double duration() const { return duration_; }
    bool playing() const { return playing_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    float rate() const { return rate_; }
    /// The local file whose access the controller holds.
    std::optional<QUrl> securityURL() const { return securityURL_; }
    /// Ends the access of `securityURL` and clears it (an owner discarding the controller).
    void releaseSecurityURL();
    bool acceptsTestArguments() const { return acceptsTestArguments_; }
    void setAcceptsTestArguments(bool accepts);

    /// Loads `source`, nothing meaning the reference recording; `done` (optional) runs on
    /// the UI thread when the load has ended. Failures end in `error`. A load overtaken by
    /// a later load or openLocal installs nothing and touches no field.
    void load(const std::optional<SourceRecord>& source, std::function<void()> done = {});
    /// Plays a movie file chosen by the user or named on the command line.
    void openLocal(const QUrl& url);
    /// Moves to `seconds` clamped to 0 … duration, frame-exact; `time` is set at once.
    void seek(double seconds);
    /// Pauses and moves the current item by `frames` frames.
    void step(int frames);
    /// Stores the rate; applies it at once while playing.
    void setRate(float rate);
    /// Play or pause.
    void toggle();
    /// Pauses the player; `playing` goes false.
    void pause();
    /// Writes `time` without moving the player: for an owner that has positioned the
    /// player itself (the compact reference player after its own seek).
    void setTime(double value);
    /// format(time) + " / " + format(duration).
    QString timeLabel() const;
    /// "mm:ss" of the whole minutes and remaining whole seconds (minutes not capped); a
    /// negative or non-finite value counts as 0.
    static QString format(double seconds);

    static QStringList defaultArguments();

signals:
    void sourceIDChanged();
    void titleChanged();
    void originalURLChanged();
    void publisherPageChanged();
    void loadingChanged();
    void errorChanged();
    void timeChanged();
    void durationChanged();
    void playingChanged();
    void zoomChanged();
    void rateChanged();
    void acceptsTestArgumentsChanged();

private:
    void report();
    void install(const QUrl& url);
    void itemStatusChanged();
    void runTestHooks();
    void setSourceID(const QString& value);
    void setTitle(const QString& value);
    void setOriginalURL(const QUrl& value);
    void setPublisherPage(const std::optional<QUrl>& value);
    void setLoading(bool value);
    void setError(const std::optional<QString>& value);
    void setDuration(double value);
    void setPlaying(bool value);

    std::unique_ptr<MediaPlayback> player_;
    ReferenceLookup lookup_;
    QStringList arguments_;
    QTimer reportTimer_;
    QString sourceID_ = kReferenceSourceID;
    QString title_ = kReferenceTitle;
    QUrl originalURL_;
    std::optional<QUrl> publisherPage_;
    bool loading_ = false;
    std::optional<QString> error_;
    double time_ = 0;
    double duration_ = kInitialDuration;
    bool playing_ = false;
    double zoom_ = 1;
    float rate_ = 1.0f;
    std::optional<QUrl> securityURL_;
    bool acceptsTestArguments_ = true;
    /// Counts loads and local opens, so that an overtaken load knows it is.
    unsigned generation_ = 0;
};

}  // namespace varnholt
