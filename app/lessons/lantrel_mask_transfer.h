#pragma once
// The one way a NIfTI mask leaves a web lesson module: the MRI sub-page's genuine click on
// its Save button makes the page click a "Lantrel-Mask.nii" blob anchor; the capture
// script reports that address; the download of exactly that address, within five seconds
// and once, lands in a private folder; a valid mask is offered in a save dialog and copied
// where the user chose, off the UI thread. At most one transfer runs at a time.
//
// Refusals before the download belongs to the transfer (no report, another address, too
// late, another transfer running) are silent; every failure after that shows one alert.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lessons/lantrel_clock.h"

class QFileDialog;
class QWebEngineDownloadRequest;
class QWidget;

class QThreadPool;

namespace varnholt {

class LantrelMaskFile;

class LantrelMaskTransfer final : public QObject {
    Q_OBJECT
public:
    /// How long a reported address waits for its download.
    static constexpr std::chrono::milliseconds kCaptureLifetime{5000};

    struct Setup {
        QUrl local;                                    ///< the entry page, normalized
        std::filesystem::path scratch;                 ///< where a received mask gets its folder
        std::vector<std::filesystem::path> forbidden;  ///< folders a mask is never saved into
        std::function<QWidget*()> window;              ///< the window showing the module; none when not shown
        std::function<bool()> showingEntryPage;        ///< the page shows the entry page, and the host is not disposed
    };

    explicit LantrelMaskTransfer(Setup setup, QObject* parent = nullptr);
    ~LantrelMaskTransfer() override;

    /// The capture script reported that the MRI sub-page at `frame` clicked its mask anchor
    /// at `blob`. Only the latest report is kept.
    void captured(const QString& blob, const QString& frame);
    /// Every download the module's page asks for: accepted only as the captured mask.
    void offered(QWebEngineDownloadRequest* download);
    /// Cancels the save dialog and a running download; a copy already running finishes
    /// without an alert. Nothing is accepted afterwards.
    void dispose();

    /// Whether a download announced with `mimeType` and `announcedBytes` (-1: unknown) can
    /// be a mask at all.
    static bool announcedAsMask(const QString& mimeType, qint64 announcedBytes);
    /// Where the copies of saved masks run.
    static QThreadPool& maskCopies();

    /// No download, save dialog or copy is running.
    bool idle() const { return !download_ && !panel_ && !writing_; }
    bool writing() const { return writing_; }
    QFileDialog* panel() const { return panel_; }
    /// The folder of the mask being received, empty when none.
    std::filesystem::path receivingFolder() const;

    /// The clock the five seconds are measured on (steady_clock by default).
    void setClock(LantrelClock clock) { clock_ = std::move(clock); }
    /// Runs on the copy's thread before each copy starts (a test holds the copy with it).
    void setBeforeCopy(std::function<void()> hold) { beforeCopy_ = std::move(hold); }

signals:
    /// A copy ended: `published` tells whether the mask reached the chosen file.
    void writingFinished(bool published);

private:
    struct Capture {
        QString blob;
        QString frame;
        std::chrono::steady_clock::time_point deadline;
    };

    bool permitsMask() const;
    void downloadChanged(QWebEngineDownloadRequest* download);
    void offerSaving(std::shared_ptr<LantrelMaskFile> file, QWidget* window);
    void write(std::shared_ptr<LantrelMaskFile> file, const QString& destination);
    void written(bool published);
    bool isPanel(const QPointer<QFileDialog>& dialog) const { return panel_ && panel_ == dialog; }
    void showError() const;

    Setup setup_;
    LantrelClock clock_;
    std::function<void()> beforeCopy_;
    std::optional<Capture> capture_;
    QPointer<QWebEngineDownloadRequest> download_;
    std::shared_ptr<LantrelMaskFile> file_;
    QPointer<QFileDialog> panel_;
    bool writing_ = false;
    bool disposed_ = false;
};

}  // namespace varnholt
