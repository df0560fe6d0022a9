// The import pipeline: one background job takes the study in (core/intake: unpack, scan,
// check, recognise the teaching archive), then the study replaces the open one on the UI
// thread in one step. Until that step the previous study stays as it was, and a run that
// does not get there removes only what it created.
#include "workspace/dicom_workspace.h"

#include <QPointer>

#include "dicom/dicom_tag_keys.h"
#include "net/dicom_url_download.h"
#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "spider_lesson_constants.h"
#include "support/cancelled.h"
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
    // The handed-over folder, then the folders the intake made. The intake's thread adds
    // its folders before it returns; the UI thread looks at them only after its report.
    std::vector<fs::path> owned;
    DICOMWorkspace::ImportFinished finished;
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

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

/// The steps of one run, one after another; they write what only an import may write.
class DICOMImportSteps {
public:
    static IntakeResult takeIn(const Run& run, IntakeRequest request, const IntakeReports& report,
                               std::stop_token stop);
    static void showReport(DICOMWorkspace& workspace, const IntakeReport& report);
    static void finish(DICOMWorkspace& workspace, const Run& run);
    static void fail(DICOMWorkspace& workspace, const Run& run, std::exception_ptr error);
    static void showStudy(DICOMWorkspace& workspace, const Run& run, const IntakeResult& intake);
    static void commitStudy(DICOMWorkspace& workspace, const Run& run, IntakeResult intake);
};

// The intake on the pool, where the scratch folder is looked up (and set up on first use).
IntakeResult DICOMImportSteps::takeIn(const Run& run, IntakeRequest request, const IntakeReports& report,
                                      std::stop_token stop) {
    request.scratchFolder = DICOMScratch::shared().folder();
    IntakeResult intake = runStudyIntake(request, report, stop);
    run->owned.insert(run->owned.end(), intake.madeFolders.begin(), intake.madeFolders.end());
    return intake;
}

void DICOMImportSteps::showReport(DICOMWorkspace& workspace, const IntakeReport& report) {
    switch (report.step) {
        case IntakeStep::unpacking:
            workspace.setStatus(QStringLiteral("Проверка и распаковка архива…"));
            break;
        case IntakeStep::readingHeaders:
            workspace.setStatus(QStringLiteral("Чтение заголовков DICOM…"));
            break;
        case IntakeStep::scanning:
            workspace.reportScan(report.done, report.total);
            break;
    }
}

// The end of every run: what the run still owns goes, and the screen is free again.
void DICOMImportSteps::finish(DICOMWorkspace& workspace, const Run& run) {
    run->releaseOwned();
    workspace.setBusy(false);
    workspace.download_.reset();
    if (run->finished) run->finished(run->committed);
}

// Every failure before the commit ends here: a cancellation is only a status line, any
// other error is shown with its own sentence.
void DICOMImportSteps::fail(DICOMWorkspace& workspace, const Run& run, std::exception_ptr error) {
    const std::optional<QString> message = platform::failureText(error, QStringLiteral("Неизвестная ошибка импорта."));
    if (message) {
        workspace.setError(*message);
        workspace.setStatus(QStringLiteral("Импорт не завершён"));
    } else {
        workspace.setStatus(QStringLiteral("Импорт отменён"));
    }
    finish(workspace, run);
}

// The second half of the commit, once both caches are empty; it waits for nothing.
void DICOMImportSteps::showStudy(DICOMWorkspace& workspace, const Run& run, const IntakeResult& intake) {
    // The screen stayed live while the caches emptied: whatever the user did to the
    // panes meanwhile is undone, so the new study starts in one fresh 2D pane.
    const auto& panes = workspace.panes();
    if (workspace.mode() != DICOMViewMode::original || panes.size() != 1 || panes.front()->seriesID()) {
        workspace.resetPanels();
        workspace.setDemoEdges(intake.teaching);
        workspace.setFullFramesOnly(true);
    }

    // The old study's folders go, except those the new study was opened from.
    const OwnedLocations old = splitOwnedLocations(workspace.temporary_, run->locations);
    removeLocations(old.released);
    workspace.setStudyGeneration(QUuid::createUuid());
    workspace.setHasOpened(true);
    std::vector<fs::path> owned = run->owned;
    owned.insert(owned.end(), old.kept.begin(), old.kept.end());
    workspace.temporary_ = std::move(owned);
    workspace.setSeries(intake.study.series);
    workspace.setQuery(QString());
    workspace.setSourceLabel(text(sourceLabel(run->locations)));
    workspace.setStatus(text(importSummary(intake.study)));
    run->committed = workspace.studyGeneration();

    const auto& series = workspace.series();
    workspace.selectForPanel(series.front().id, 0, std::nullopt);
    if (series.size() > 1 && isSpiderLesson(series.front().first())) workspace.chooseMode(DICOMViewMode::compare);
    finish(workspace, run);
}

void DICOMImportSteps::commitStudy(DICOMWorkspace& workspace, const Run& run, IntakeResult intake) {
    // A cancel that came while the intake's result was on its way still counts.
    if (run->task.cancelled()) return fail(workspace, run, std::make_exception_ptr(Cancelled{}));
    // From here on nothing checks for cancellation: the study is replaced.
    workspace.resetPanels();
    workspace.setDemoEdges(intake.teaching);
    workspace.setFullFramesOnly(true);
    QPointer<DICOMWorkspace> self(&workspace);
    workspace.emptyCaches([self, run, intake = std::make_shared<const IntakeResult>(std::move(intake))] {
        if (self) showStudy(*self, run, *intake);
    });
}

// One opening, in order: the intake runs on the pool, its reports are shown here as they
// come (the intake waits for each), and its study is committed here, or its failure shown.
void DICOMWorkspace::importFiles(std::vector<fs::path> locations, std::optional<fs::path> temporaryDirectory,
                                 std::optional<std::string> expectedStudyUID,
                                 std::optional<std::string> expectedSeriesUID, ImportFinished finished) {
    auto run = std::make_shared<ImportRun>();
    run->task = platform::TaskHandle::make();
    run->locations = locations;
    if (temporaryDirectory) run->owned.push_back(*temporaryDirectory);
    run->finished = std::move(finished);
    importTask_ = run->task;

    IntakeRequest request{.locations = std::move(locations),
                          .scratchFolder = {},  // looked up on the pool
                          .expectedStudyUID = std::move(expectedStudyUID),
                          .expectedSeriesUID = std::move(expectedSeriesUID),
                          .teachingDigest = std::string(kSpiderLessonArchiveSHA256)};
    QPointer<DICOMWorkspace> self(this);
    IntakeReports report = intakeReportsOnMainThread(
        this,
        [self](const IntakeReport& value) {
            if (self) DICOMImportSteps::showReport(*self, value);
        },
        run->task.token());
    platform::runInBackground<IntakeResult>(
        this, run->task,
        [run, request = std::move(request), report](std::stop_token stop) {
            return DICOMImportSteps::takeIn(run, request, report, stop);
        },
        [self, run](IntakeResult intake) {
            if (self) DICOMImportSteps::commitStudy(*self, run, std::move(intake));
        },
        [self, run](std::exception_ptr error) {
            if (self) DICOMImportSteps::fail(*self, run, error);
        });
}

void DICOMWorkspace::reportScan(int done, int total) {
    setProgress(scanProgress(done, total));
    setStatus(text(scanStatus(done, total)));
}

void DICOMWorkspace::resetPanels() {
    mriReview().clear();
    clearReview();
    closeField();
    setDemoEdges(false);
    setSynchronize(true);
    stopCine();
    resetVolume();
    for (const auto& pane : panes()) pane->request().cancel();
    setPanes({std::make_shared<DICOMPane>()});
    cutOffMeasurements_.clear();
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
                            const auto uid = series.first().tag(tag_key::kSeriesInstanceUID);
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
