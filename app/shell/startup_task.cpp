/*
 * Turns the command line into a StartupPlan and runs that plan against the model as a chain of
 * continuations. startupPlan only parses; start, startMovieAndLesson and startDICOM each do their
 * share and hand the next stage to afterVolume or afterImport. Those two call it at once when
 * nothing is loading, and otherwise wait on the event loop for the model's change signal. The
 * model is held by a QPointer, so the stages test it again before using it after a wait.
 */
#include "shell/startup_task.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "shell/lab_model.h"
#include "shell/launch_arguments.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a bare cast to a 32-bit int
// would turn it negative.
int clampedInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void showViewer(LabModel& model) {
    model.setSection(LabSection::imaging);
    model.setImagingFormat(QStringLiteral("dicom"));
}

}  // namespace

// An unknown name gives nullopt, which the plan stores unchanged, so it has the same effect as
// leaving the option out.
std::optional<DICOMViewMode> launchViewMode(const QString& value) {
    const QString wanted = value.toLower();
    for (DICOMViewMode mode : kAllDICOMViewModes)
        if (rawValue(mode).toLower() == wanted) return mode;
    return std::nullopt;
}

StartupPlan startupPlan(const QStringList& arguments, const QDir& current) {
    // `value` hands back the option's text as typed, while `path` also resolves it against
    // `current`. The lesson goes through `value` because it names a sequence and not a file.
    const auto value = [&](const char* option) { return launchOptionValue(arguments, QLatin1String(option)); };
    const auto path = [&](const char* option) -> std::optional<QString> {
        if (const auto given = value(option)) return launchPath(*given, current);
        return std::nullopt;
    };
    StartupPlan plan;
    plan.volume = path("--volume");
    plan.movie = path("--movie");
    plan.lesson = value("--lesson");
    plan.dicomLesson = hasLaunchOption(arguments, QStringLiteral("--dicom-lesson"));
    plan.dicom = path("--dicom");
    if (const auto mode = value("--dicom-mode")) plan.mode = launchViewMode(*mode);
    if (const auto layout = value("--dicom-layout"))
        if (const auto pair = parseLaunchLayout(*layout))
            plan.layout = std::pair{clampedInt(pair->first), clampedInt(pair->second)};
    // The range is tested before the narrowing cast, and a side outside it is dropped, not
    // clamped: 5 leaves the grid unset, whereas an oversized layout number is pulled to the int
    // limit.
    if (const auto grid = value("--dicom-grid"))
        if (const auto side = parseLaunchInteger(*grid); side && *side >= 2 && *side <= 4)
            plan.grid = static_cast<int>(*side);
    plan.field = hasLaunchOption(arguments, QStringLiteral("--dicom-field"));
    return plan;
}

StartupTask::StartupTask(LabModel* model, StartupPlan plan, QObject* parent)
    : QObject(parent), model_(model), plan_(std::move(plan)) {}

// With an empty plan and an idle model the whole chain runs inside this call and finished() is
// emitted before it returns, so connect to the signal first.
void StartupTask::start() {
    LabModel& model = *model_;
    if (plan_.volume) {
        model.setSection(LabSection::imaging);
        model.importVolume(*plan_.volume);
    }
    afterVolume([this] { startMovieAndLesson(); });
}

void StartupTask::startMovieAndLesson() {
    if (!model_) return;
    LabModel& model = *model_;
    if (plan_.movie) {
        model.setSection(LabSection::practice);
        model.media()->openLocal(QUrl::fromLocalFile(QFileInfo(*plan_.movie).absoluteFilePath()));
    }
    if (plan_.lesson) {
        model.setSection(LabSection::imaging);
        model.loadMRILesson(*plan_.lesson);
    }
    // The lesson is awaited through the same importing flag as the "--volume" file, so the DICOM
    // steps start only when neither is loading.
    afterVolume([this] { startDICOM(); });
}

void StartupTask::startDICOM() {
    if (!model_) return;
    LabModel& model = *model_;
    // Each import starts before the viewer comes into view (see file_routing.cpp).
    if (plan_.dicomLesson) {
        model.dicom().openLesson();
        showViewer(model);
    }
    // Without "--dicom" the run ends here, even if the teaching study is still importing, and the
    // viewer options of the plan are not applied.
    if (!plan_.dicom) {
        finish();
        return;
    }
    // Refused while another import runs (the lesson's): the options then wait for that one.
    model.dicom().open({std::filesystem::path(QFile::encodeName(*plan_.dicom).toStdString())});
    showViewer(model);
    afterImport([this] {
        applyViewerOptions();
        finish();
    });
}

void StartupTask::afterVolume(std::function<void()> next) {
    if (!model_) return;
    if (!model_->importingVolume()) {
        next();
        return;
    }
    // The handler has to disconnect itself, but its handle exists only once connect has returned;
    // the shared pointer lets the lambda read it later. With `this` as context, destroying the
    // task drops the wait.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(model_, &LabModel::importingVolumeChanged, this, [this, connection, next = std::move(next)] {
        // The signal tells of a change, not of its direction, so only an idle model lets the chain
        // go on.
        if (!model_ || model_->importingVolume()) return;
        // Makes the wait one-shot; otherwise a later load would run `next` a second time.
        disconnect(*connection);
        // Queued: the load's own completion runs before the next step.
        QTimer::singleShot(0, this, next);
    });
}

void StartupTask::afterImport(std::function<void()> next) {
    if (!model_) return;
    DICOMWorkspace& workspace = model_->dicom();
    if (!workspace.busy()) {
        next();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&workspace, &DICOMWorkspace::busyChanged, this, [this, connection, next = std::move(next)] {
        if (!model_ || model_->dicom().busy()) return;
        disconnect(*connection);
        // Queued: the import's own completion runs before the next step.
        QTimer::singleShot(0, this, next);
    });
}

void StartupTask::applyViewerOptions() {
    if (!model_) return;
    DICOMWorkspace& workspace = model_->dicom();
    // "3D" is the 3D field of the study, opened last so the layout and grid options
    // apply to the viewer beneath it.
    const bool field3D = plan_.mode == DICOMViewMode::volume;
    // For example, mode 3D with layout 2, 2 skips chooseMode, calls layout(2, 2) and then
    // openField with true as its first argument; "--dicom-field" with MPR chooses MPR and passes
    // false.
    if (plan_.mode && !field3D) workspace.chooseMode(*plan_.mode);
    if (plan_.layout) workspace.layout(plan_.layout->first, plan_.layout->second);
    if (plan_.grid) workspace.setLightbox(*plan_.grid);
    // "--dicom-field" alone opens the field without putting the study first.
    if (field3D || plan_.field) workspace.openField(field3D, std::nullopt, false, false, false);
}

void StartupTask::finish() {
    // Set before the signal so that a slot asking isFinished() already gets true.
    finished_ = true;
    emit finished();
}

}  // namespace varnholt
