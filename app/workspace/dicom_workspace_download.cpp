// A study downloaded into the viewer: the link is checked, the study is fetched on a
// worker into a new folder of the scratch folder with its progress on the status line,
// and what arrived is handed to the import pipeline, which owns the folder from then on.
//
// Progress reports are posted to the UI thread one by one and never awaited, so one may
// arrive after the fetch has ended. Each report is tagged with its run and dropped once
// the run's fetch has returned: a late report must not overwrite the import's lines,
// the failure or the summary that follow.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <utility>

#include "intake/intake_texts.h"
#include "intake/owned_locations.h"
#include "net/dicom_url_download.h"
#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "support/cancelled.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"

namespace fs = std::filesystem;

namespace varnholt {

namespace {

const QString kLinkRefused =
    QStringLiteral("Укажите прямую HTTPS-ссылку на DICOM или ZIP. HTTP доступен для локального сервера");

/// One run of the download task, shared by the worker, its reports and its end.
struct DownloadRun {
    platform::TaskHandle task;
    std::shared_ptr<DICOMURLDownload> download;
    /// UI thread only: false once the fetch's end has reached the UI thread.
    bool fetching = true;
    /// The download folder while the run owns it: set by the worker before its end is
    /// delivered, given up when the import takes it over.
    std::optional<fs::path> folder;

    // A run abandoned on the way (its workspace went away) still removes its folder.
    ~DownloadRun() { releaseFolder(); }
    void releaseFolder() {
        if (folder) removeLocations({*folder});
        folder.reset();
    }
};

void fetchWithDownload(DICOMURLDownload& download, const std::string& url, const fs::path& target,
                       const DICOMURLDownload::Progress& progress, std::stop_token stop) {
    download.fetch(url, target, progress, std::move(stop));
}

}  // namespace

void DICOMWorkspace::setStudyFetch(StudyFetch fetch) { studyFetch_ = std::move(fetch); }

void DICOMWorkspace::downloadURL(std::optional<std::string> expectedStudyUID,
                                 std::optional<std::string> expectedSeriesUID) {
    if (opening_.busy) return;
    const std::string url = opening_.remoteURL.trimmed().toStdString();
    if (!DICOMURLDownload::allowed(url)) {
        setError(kLinkRefused);
        return;
    }
    setShowImportURL(false);
    apply(downloadStarted(opening_));

    auto run = std::make_shared<DownloadRun>();
    run->task = platform::TaskHandle::make();
    run->download = std::make_shared<DICOMURLDownload>();
    download_ = run->download;
    importTask_ = run->task;

    const QPointer<DICOMWorkspace> self(this);
    // Called on the worker; the report is looked at only on the UI thread.
    DICOMURLDownload::Progress report = [self, run](std::int64_t received, std::int64_t expected) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, received, expected] {
                if (!self || !run->fetching) return;
                self->setProgress(downloadProgress(received, expected));
                self->setStatus(QString::fromStdString(downloadStatus(received, expected)));
            },
            Qt::QueuedConnection);
    };
    // A failure before the import: the folder goes, and a cancellation is only a status.
    const auto fail = [self, run](std::exception_ptr error) {
        run->fetching = false;
        run->releaseFolder();
        if (!self) return;
        self->setBusy(false);
        self->download_.reset();
        const std::optional<QString> message =
            run->task.cancelled() ? std::nullopt
                                  : platform::failureText(error, QStringLiteral("Неизвестная ошибка загрузки."));
        if (message) {
            self->setError(*message);
            self->setStatus(QStringLiteral("Загрузка не завершена"));
        } else {
            self->setStatus(QStringLiteral("Загрузка отменена"));
        }
    };
    const StudyFetch fetch = studyFetch_ ? studyFetch_ : StudyFetch(fetchWithDownload);

    platform::runInBackground(
        this, run->task,
        [run, url, report, fetch](std::stop_token stop) {
            run->folder = DICOMScratch::shared().makeJobFolder();
            fetch(*run->download, url, *run->folder / "download", report, std::move(stop));
        },
        [self, run, fail, expectedStudyUID = std::move(expectedStudyUID),
         expectedSeriesUID = std::move(expectedSeriesUID)] {
            run->fetching = false;
            if (!self) return;
            if (run->task.cancelled()) return fail(std::make_exception_ptr(Cancelled{}));
            const fs::path folder = *std::exchange(run->folder, std::nullopt);
            self->importFiles({folder / "download"}, folder, expectedStudyUID, expectedSeriesUID);
        },
        fail);
}

}  // namespace varnholt
