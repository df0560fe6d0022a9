// Opening studies (chosen locations, the open panel, the teaching archive, files handed
// over by the cabinet), cancelling an opening and closing the study.
#include "workspace/dicom_workspace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <mutex>

#include "net/dicom_url_download.h"
#include "workspace/dicom_import_job.h"
#include "workspace/dicom_open_panel.h"

namespace fs = std::filesystem;

namespace varnholt {

void DICOMWorkspace::open(std::vector<fs::path> locations) {
    setHasOpened(true);
    if (busy() || locations.empty()) return;
    stopCine();
    apply(importStarted(opening_));
    importFiles(std::move(locations), std::nullopt, std::nullopt, std::nullopt);
}

void DICOMWorkspace::chooseFiles(bool directory, bool volumes) {
    if (!openPanel_) return;
    QPointer<DICOMWorkspace> self(this);
    openPanel_(openPanelSettings(directory, volumes), [self](std::vector<fs::path> chosen) {
        if (self) self->open(std::move(chosen));
    });
}

void DICOMWorkspace::setOpenPanel(OpenPanel panel) { openPanel_ = std::move(panel); }

void DICOMWorkspace::openLesson() {
    const auto archive = resourceLookup_ ? resourceLookup_("SPIDER29-DICOM", "zip") : std::nullopt;
    if (!archive) {
        setError(QStringLiteral("Учебный архив отсутствует в сборке"));
        return;
    }
    open({*archive});
}

void DICOMWorkspace::setResourceLookup(ResourceLookup lookup) { resourceLookup_ = std::move(lookup); }

namespace {

// The cabinet's wait for its import. The caller may stop from any thread; the check
// whether the import still runs is made on the UI thread.
struct CabinetWait {
    std::mutex mutex;
    std::unique_ptr<std::stop_callback<std::function<void()>>> callerStopped;
    bool finished = false;  // set on the UI thread
};

}  // namespace

void DICOMWorkspace::openCabinetFiles(std::vector<fs::path> files, fs::path folder,
                                      std::function<void(std::optional<QUuid>)> answer, std::stop_token caller) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [this, files = std::move(files), folder = std::move(folder), answer = std::move(answer), caller] {
                openCabinetFiles(files, folder, answer, caller);
            },
            Qt::QueuedConnection);
        return;
    }
    if (busy() || files.empty()) {
        removeLocations({folder});
        if (answer) answer(std::nullopt);
        return;
    }
    setHasOpened(true);
    stopCine();
    apply(importStarted(opening_));

    auto wait = std::make_shared<CabinetWait>();
    importFiles(std::move(files), std::move(folder), std::nullopt, std::nullopt,
                [wait, answer = std::move(answer)](std::optional<QUuid> committed) {
                    wait->finished = true;
                    std::unique_ptr<std::stop_callback<std::function<void()>>> callback;
                    {
                        std::lock_guard lock(wait->mutex);
                        callback = std::move(wait->callerStopped);
                    }
                    callback.reset();  // outside the lock: it may wait for a running callback
                    // The run's own answer: a close of the study meanwhile renews the
                    // generation too, and must not make a failed import look committed.
                    if (answer) answer(committed);
                });
    if (!caller.stop_possible()) return;

    QPointer<DICOMWorkspace> self(this);
    std::function<void()> onCallerStopped = [self, wait] {
        // Posted to the application object: `self` is only looked at on the UI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, wait] {
                if (self && !wait->finished) self->cancel();
            },
            Qt::QueuedConnection);
    };
    auto callback = std::make_unique<std::stop_callback<std::function<void()>>>(caller, std::move(onCallerStopped));
    std::lock_guard lock(wait->mutex);
    if (!wait->finished) wait->callerStopped = std::move(callback);
}

void DICOMWorkspace::cancel() {
    importTask_.cancel();
    if (download_) download_->cancel();
    setStatus(QStringLiteral("Импорт отменяется…"));
}

void DICOMWorkspace::clear() {
    resetPanels();
    setStudyGeneration(QUuid::createUuid());
    setQuery(QString());
    setRemoteURL(QString());
    setSeries({});
    setError(std::nullopt);
    setStatus(QStringLiteral("Исследование закрыто"));
    setSourceLabel(QString());
    removeLocations(temporary_);
    temporary_.clear();
    stopCine();
    emptyCaches();
}

}  // namespace varnholt
