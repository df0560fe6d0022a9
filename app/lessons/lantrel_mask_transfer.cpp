#include "lessons/lantrel_mask_transfer.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThreadPool>
#include <QWebEngineDownloadRequest>
#include <QWidget>

#include <utility>

#include "lesson/lantrel_mask_file.h"
#include "platform/save_dialog.h"

namespace varnholt {

QThreadPool& LantrelMaskTransfer::maskCopies() {
    // Apart from the program's background work: waiting for the copies never waits for it.
    static QThreadPool copies;
    return copies;
}

LantrelMaskTransfer::LantrelMaskTransfer(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), clock_([] { return std::chrono::steady_clock::now(); }) {}

LantrelMaskTransfer::~LantrelMaskTransfer() { dispose(); }

bool LantrelMaskTransfer::announcedAsMask(const QString& mimeType, qint64 announcedBytes) {
    return mimeType == QLatin1String("application/octet-stream") &&
           (announcedBytes == -1 || (announcedBytes >= kLantrelMaskMinBytes && announcedBytes <= kLantrelMaskMaxBytes));
}

std::filesystem::path LantrelMaskTransfer::receivingFolder() const {
    return file_ ? file_->folder() : std::filesystem::path();
}

void LantrelMaskTransfer::captured(const QString& blob, const QString& frame) {
    if (disposed_) return;
    capture_ = Capture{blob, frame, clock_() + kCaptureLifetime};
}

bool LantrelMaskTransfer::permitsMask() const {
    return !disposed_ && !writing_ && setup_.window() && setup_.showingEntryPage();
}

void LantrelMaskTransfer::offered(QWebEngineDownloadRequest* download) {
    // A report serves one download, whatever becomes of it.
    const std::optional<Capture> capture = std::exchange(capture_, std::nullopt);
    const QString address = download->url().toString(QUrl::FullyEncoded);
    const QString local = setup_.local.toString(QUrl::FullyEncoded);
    if (!permitsMask() || download_ || panel_ || !capture || clock_() > capture->deadline || address != capture->blob ||
        download->isSavePageDownload() ||
        !LantrelMaskFile::permits(address.toStdString(), capture->frame.toStdString(), local.toStdString())) {
        download->cancel();
        return;
    }
    // From here the download is the mask's: what goes wrong is told.
    std::shared_ptr<LantrelMaskFile> file;
    if (announcedAsMask(download->mimeType(), download->totalBytes())) {
        try {
            file = std::make_shared<LantrelMaskFile>(setup_.scratch);
        } catch (const std::exception&) {}
    }
    if (!file) {
        download->cancel();
        showError();
        return;
    }
    download_ = download;
    file_ = std::move(file);
    download->setDownloadDirectory(QString::fromStdString(file_->folder().string()));
    download->setDownloadFileName(QString::fromLatin1(kLantrelMaskName));
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this, download] { downloadChanged(download); });
    download->accept();
}

void LantrelMaskTransfer::downloadChanged(QWebEngineDownloadRequest* download) {
    if (download != download_) return;
    const QWebEngineDownloadRequest::DownloadState state = download->state();
    if (state != QWebEngineDownloadRequest::DownloadCompleted &&
        state != QWebEngineDownloadRequest::DownloadCancelled &&
        state != QWebEngineDownloadRequest::DownloadInterrupted)
        return;
    download_ = nullptr;
    std::shared_ptr<LantrelMaskFile> file = std::exchange(file_, nullptr);
    if (state == QWebEngineDownloadRequest::DownloadCancelled) return;  // cancelled: nothing to tell
    QWidget* window = setup_.window();
    if (state == QWebEngineDownloadRequest::DownloadCompleted && window && file->validMask()) {
        offerSaving(std::move(file), window);
        return;
    }
    showError();  // the mask file goes with `file`, and its folder with it
}

void LantrelMaskTransfer::offerSaving(std::shared_ptr<LantrelMaskFile> file, QWidget* window) {
    // The dialog's two callbacks share the mask: the save callback takes it, and what the
    // dialog still holds when it is deleted goes with it.
    auto held = std::make_shared<std::shared_ptr<LantrelMaskFile>>(std::move(file));
    auto dialog = std::make_shared<QPointer<QFileDialog>>();
    // Whether the dialog that closed was still this transfer's panel when it closed (a
    // disposed transfer has none): only then is its choice written.
    auto closedAsPanel = std::make_shared<bool>(false);
    QPointer<LantrelMaskTransfer> self(this);
    *dialog = platform::presentSaveDialog(
        window, QStringLiteral("Сохранить маску NIfTI"), QString::fromLatin1(kLantrelMaskName),
        QStringLiteral("NIfTI (*.nii)"), QStringLiteral("nii"),
        [self, held, closedAsPanel](const QString& path) {
            if (self && *closedAsPanel && *held) self->write(std::exchange(*held, nullptr), path);
        },
        [self, held, dialog, closedAsPanel] {
            *closedAsPanel = self && self->isPanel(*dialog);
            if (!*closedAsPanel) {
                held->reset();
                return;
            }
            self->panel_ = nullptr;
        });
    // A cancelled dialog drops the mask at once, not when the dialog is deleted.
    connect(*dialog, &QFileDialog::rejected, *dialog, [held] { held->reset(); });
    panel_ = *dialog;
}

void LantrelMaskTransfer::write(std::shared_ptr<LantrelMaskFile> file, const QString& destination) {
    writing_ = true;
    const std::string target = QUrl::fromLocalFile(destination).toString(QUrl::FullyEncoded).toStdString();
    QPointer<LantrelMaskTransfer> self(this);
    // The copy works on the mask and the destination only; its end is told on the UI
    // thread. It runs on the copies' own pool, which the program waits for at its end.
    try {
        maskCopies().start(
            [file = std::move(file), target, forbidden = setup_.forbidden, hold = beforeCopy_, self]() mutable {
                if (hold) hold();
                bool published = true;
                try {
                    file->publish(target, forbidden);
                } catch (const std::exception&) {
                    published = false;
                }
                file.reset();  // the private folder goes now, before the UI hears of the end
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, published] {
                        if (self) self->written(published);
                    },
                    Qt::QueuedConnection);
            });
    } catch (const std::exception&) {
        // No copy runs: the mask goes with the task that was not started.
        written(false);
    }
}

void LantrelMaskTransfer::written(bool published) {
    writing_ = false;
    if (!published) showError();
    emit writingFinished(published);
}

void LantrelMaskTransfer::showError() const {
    if (disposed_) return;
    QWidget* window = setup_.window();
    if (!window || !setup_.showingEntryPage()) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Не удалось сохранить маску NIfTI"),
                                QStringLiteral("Не удалось сохранить маску NIfTI"), QMessageBox::NoButton, window);
    // Qt's own button would say "OK" in Latin letters.
    box->setDefaultButton(box->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole));
    box->setInformativeText(QStringLiteral("Проверьте разметку и выберите доступную папку для файла .nii."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void LantrelMaskTransfer::dispose() {
    if (disposed_) return;
    disposed_ = true;
    capture_.reset();
    if (QFileDialog* panel = std::exchange(panel_, nullptr)) panel->reject();
    if (QWebEngineDownloadRequest* download = std::exchange(download_, nullptr)) {
        disconnect(download, nullptr, this, nullptr);
        // The engine may still write into the folder until it reports the cancellation:
        // the mask file (and so the folder) lives until then.
        std::shared_ptr<LantrelMaskFile> file = std::exchange(file_, nullptr);
        connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [file]() mutable { file.reset(); });
        download->cancel();
    }
    file_.reset();
}

}  // namespace varnholt
