// The import pipeline: unpack archives, scan headers, check, recognise the teaching
// archive, then replace the open study in one step. Until that step the previous study
// stays as it was, and a run that does not get there removes only what it created.
#include "workspace/dicom_workspace.h"

#include <QPointer>

#include "dicom/dicom_url_download.h"
#include "dicom/dicom_zip.h"
#include "platform/tasks/background.h"
#include "spider_lesson_constants.h"
#include "support/cancelled.h"
#include "support/uuid_value.h"
#include "workspace/dicom_document_display.h"
#include "workspace/dicom_import_job.h"
#include "workspace/dicom_scratch.h"

namespace fs = std::filesystem;

namespace varnholt {

namespace {

/// One run of the pipeline, shared by its steps.
struct ImportRun {
    platform::TaskHandle task;
    std::vector<fs::path> locations;  // as the caller gave them
    std::vector<fs::path> owned;      // the handed-over folder, then one folder per archive
    std::vector<fs::path> inputs;     // what the header scan reads
    std::optional<std::string> expectedStudyUID;
    std::optional<std::string> expectedSeriesUID;
    DICOMWorkspace::ImportFinished finished;
    std::size_t nextLocation = 0;
    ScannedStudy study;
    bool teaching = false;
    std::optional<QUuid> committed;  // the study generation this run issued

    // A run abandoned on the way (its workspace went away) still removes what it made.
    ~ImportRun() { releaseOwned(); }
    void releaseOwned() {
        if (committed) return;
        removeLocations(owned);
        owned.clear();
    }
};

using Run = std::shared_ptr<ImportRun>;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void finish(DICOMWorkspace& workspace, const Run& run);

// Every failure before the commit ends here: a cancellation is only a status line, any
// other error is shown with its own sentence.
void fail(DICOMWorkspace& workspace, const Run& run, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        workspace.setStatus(QStringLiteral("Импорт отменён"));
    } catch (const std::exception& failure) {
        workspace.setError(QString::fromUtf8(failure.what()));
        workspace.setStatus(QStringLiteral("Импорт не завершён"));
    } catch (...) {
        workspace.setError(QStringLiteral("Неизвестная ошибка импорта."));
        workspace.setStatus(QStringLiteral("Импорт не завершён"));
    }
    finish(workspace, run);
}

// The end of every run: what the run still owns goes, and the screen is free again.
void finish(DICOMWorkspace& workspace, const Run& run) {
    run->releaseOwned();
    workspace.setBusy(false);
    workspace.download.reset();
    if (run->finished) run->finished(run->committed);
}

// The second half of the commit, once both caches are empty; it waits for nothing.
void showStudy(DICOMWorkspace& workspace, const Run& run) {
    // The screen stayed live while the caches emptied: whatever the user did to the
    // panes meanwhile is undone, so the new study starts in one fresh 2D pane.
    const auto& panes = workspace.panes();
    if (workspace.mode() != DICOMViewMode::original || panes.size() != 1 || panes.front()->seriesID()) {
        workspace.resetPanels();
        workspace.setDemoEdges(run->teaching);
        workspace.setFullFramesOnly(true);
    }

    // The old study's folders go, except those the new study was opened from.
    const OwnedLocations old = splitOwnedLocations(workspace.temporary, run->locations);
    removeLocations(old.released);
    workspace.setStudyGeneration(QUuid::createUuid());
    workspace.setHasOpened(true);
    std::vector<fs::path> owned = run->owned;
    owned.insert(owned.end(), old.kept.begin(), old.kept.end());
    workspace.temporary = std::move(owned);
    workspace.setSeries(run->study.series);
    workspace.setQuery(QString());
    workspace.setSourceLabel(text(sourceLabel(run->locations)));
    workspace.setStatus(text(importSummary(run->study)));
    run->committed = workspace.studyGeneration();

    const auto& series = workspace.series();
    workspace.selectForPanel(series.front().id, 0, std::nullopt);
    if (series.size() > 1 && isSpiderLesson(series.front().first())) workspace.chooseMode(DICOMViewMode::compare);
    finish(workspace, run);
}

void commitStudy(DICOMWorkspace& workspace, const Run& run) {
    // From here on nothing checks for cancellation: the study is replaced.
    workspace.resetPanels();
    workspace.setDemoEdges(run->teaching);
    workspace.setFullFramesOnly(true);
    QPointer<DICOMWorkspace> self(&workspace);
    workspace.emptyCaches([self, run] {
        if (self) showStudy(*self, run);
    });
}

void recogniseTeachingArchive(DICOMWorkspace& workspace, const Run& run) {
    QPointer<DICOMWorkspace> self(&workspace);
    const auto after = [self, run](bool teaching) {
        if (!self) return;
        run->teaching = teaching;
        if (run->task.cancelled()) return fail(*self, run, std::make_exception_ptr(Cancelled{}));
        commitStudy(*self, run);
    };
    platform::runInBackground<bool>(
        &workspace, run->task,
        [locations = run->locations](std::stop_token) {
            return isTeachingArchive(locations, spiderLessonArchiveSHA256);
        },
        after, [after](std::exception_ptr) { after(false); });
}

void checkScan(DICOMWorkspace& workspace, const Run& run, ScannedStudy study) {
    try {
        throwIfStopped(run->task.token());
        requireSeries(study);
        requireExpectedIdentity(study.result.documents, run->expectedStudyUID, run->expectedSeriesUID);
    } catch (...) {
        return fail(workspace, run, std::current_exception());
    }
    run->study = std::move(study);
    recogniseTeachingArchive(workspace, run);
}

void scanHeaders(DICOMWorkspace& workspace, const Run& run) {
    workspace.setStatus(QStringLiteral("Чтение заголовков DICOM…"));
    QPointer<DICOMWorkspace> self(&workspace);
    auto progress = progressOnMainThread(
        &workspace, [self](int done, int total) { if (self) self->reportScan(done, total); }, run->task.token());
    platform::runInBackground<ScannedStudy>(
        &workspace, run->task,
        [inputs = run->inputs, progress](std::stop_token stop) { return scanStudy(inputs, progress, stop); },
        [self, run](ScannedStudy study) { if (self) checkScan(*self, run, std::move(study)); },
        [self, run](std::exception_ptr error) { if (self) fail(*self, run, error); });
}

// Archives are unpacked one after another; every other location is scanned as it is.
void unpackArchives(DICOMWorkspace& workspace, const Run& run) {
    while (run->nextLocation < run->locations.size()) {
        const fs::path location = run->locations[run->nextLocation++];
        if (!DICOMZIP::isZIP(location)) {
            run->inputs.push_back(location);
            continue;
        }
        workspace.setStatus(QStringLiteral("Проверка и распаковка архива…"));
        fs::path target;
        try {
            target = DICOMScratch::shared().folder() / UUID::random().text();
        } catch (...) {
            return fail(workspace, run, std::current_exception());
        }
        run->owned.push_back(target);
        QPointer<DICOMWorkspace> self(&workspace);
        platform::runInBackground<std::vector<fs::path>>(
            &workspace, run->task,
            [location, target](std::stop_token stop) { return DICOMZIP::extract(location, target, stop); },
            [self, run](std::vector<fs::path> extracted) {
                if (!self) return;
                run->inputs.insert(run->inputs.end(), extracted.begin(), extracted.end());
                unpackArchives(*self, run);
            },
            [self, run](std::exception_ptr error) { if (self) fail(*self, run, error); });
        return;
    }
    scanHeaders(workspace, run);
}

}  // namespace

void DICOMWorkspace::importFiles(std::vector<fs::path> locations, std::optional<fs::path> temporaryDirectory,
                                 std::optional<std::string> expectedStudyUID,
                                 std::optional<std::string> expectedSeriesUID, ImportFinished finished) {
    auto run = std::make_shared<ImportRun>();
    run->task = platform::TaskHandle::make();
    run->locations = std::move(locations);
    if (temporaryDirectory) run->owned.push_back(*temporaryDirectory);
    run->expectedStudyUID = std::move(expectedStudyUID);
    run->expectedSeriesUID = std::move(expectedSeriesUID);
    run->finished = std::move(finished);
    importTask = run->task;
    unpackArchives(*this, run);
}

void DICOMWorkspace::reportScan(int done, int total) {
    setProgress(scanProgress(done, total));
    setStatus(text(scanStatus(done, total)));
}

void DICOMWorkspace::resetPanels() {
    mriReview().clear();
    // The lesion group, the contours, the findings and the landmarks announce the reset
    // once each, even when they were empty.
    groupedIDs_.clear();
    emit groupedIDsChanged();
    sourceSlices_.clear();
    emit sourceSlicesChanged();
    closeField();
    findings_.clear();
    emit findingsChanged();
    seriesLandmarks_.clear();
    emit seriesLandmarksChanged();
    setDemoEdges(false);
    setSynchronize(true);
    stopCine();
    resetVolume();
    for (const auto& pane : panes()) pane->request().cancel();
    setPanes({std::make_shared<DICOMPane>()});
    setColumns(1);
    setRows(1);
    setLightbox(0);
    setActivePanel(0);
    setMode(DICOMViewMode::original);
    setMaximized(false);
    setLinkedCount(0);
}

void DICOMWorkspace::openRestored(const fs::path& directory, std::optional<std::string> preferredSeriesUID,
                                  ImportFinished finished) {
    if (busy()) {
        removeLocations({directory});
        if (finished) finished(std::nullopt);
        return;
    }
    stopCine();
    setError(std::nullopt);
    setBusy(true);
    setProgress(0);
    QPointer<DICOMWorkspace> self(this);
    importFiles({directory}, directory, std::nullopt, std::nullopt,
                [self, preferredSeriesUID = std::move(preferredSeriesUID),
                 finished = std::move(finished)](std::optional<QUuid> committed) {
                    if (self && committed && preferredSeriesUID) {
                        for (const auto& series : self->series()) {
                            const auto uid = series.first().tag("0020000e");
                            if (uid && *uid == *preferredSeriesUID) {
                                self->selectForPanel(series.id, 0, std::nullopt);
                                break;
                            }
                        }
                    }
                    if (finished) finished(committed);
                });
}

}  // namespace varnholt
