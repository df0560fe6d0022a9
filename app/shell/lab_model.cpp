/*
 * Builds the root model and implements its lazily created workspaces and its property setters.
 * Construction creates the eager workspaces, then restores the bookmarks, loads the content and
 * the event model, and applies the launch options last, through the setters the screens also use.
 * Session edits run on a copy that comes back through setSession(), so listeners see the finished
 * session and not its intermediate steps. Most setters store through assign(), which emits only on
 * a difference; bookmarks and the volume notify on every write.
 */
#include "shell/lab_model.h"

#include "platform/app_paths.h"
#include "platform/preferences.h"

#include <QCoreApplication>

#include <filesystem>

#include "shell/lab_content.h"
#include "shell/launch_arguments.h"
#include "simulator/complication.h"
#include "simulator/curriculum.h"
#include "simulator/data_coding.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

LabModel::LabModel(ResourceBundle resources, std::shared_ptr<KeyStore> keys)
    : LabModel(QCoreApplication::arguments(), platform::userPreferences(), std::move(resources),
               CaseStorage{supportDir(), std::move(keys)}) {}

// Members initialise in the order the class declares them, so preferences_ must stay declared
// before assistant_ and patients_, which are built from *preferences_. The parameter itself is
// already moved from by then, hence the member is dereferenced; it must not be null. Destruction
// runs in reverse, so both workspaces go before the store.
LabModel::LabModel(QStringList arguments, std::unique_ptr<QSettings> preferences, ResourceBundle resources,
                   CaseStorage cases, std::unique_ptr<OperativeMediaController> media, AssistantServices assistant,
                   CabinetSessionOptions cabinet)
    : preferences_(std::move(preferences)),
      resources_(std::move(resources)),
      cabinet_(std::make_unique<CabinetWorkspace>(std::move(cabinet))),
      media_(media ? std::move(media) : std::make_unique<OperativeMediaController>()),
      assistant_(std::make_unique<CorvasseAssistant>(*preferences_, std::move(assistant))),
      patients_(std::make_unique<PatientWorkspace>(std::move(cases), *preferences_,
                                                   hasLaunchOption(arguments, QStringLiteral("--qa-patient")))) {
    // Signals emitted from here to the end of the constructor reach nobody, because no listener
    // can have connected yet; observers must read the initial values.
    readStoredBookmarks();
    loadContent();
    scheduler_ = loadEventModel(resources_);
    applyLaunchArguments(arguments);
}

// Defined here because the header only forward-declares DICOMWorkspace, and destroying its
// unique_ptr needs the complete type.
LabModel::~LabModel() = default;

AtlasWorkspace& LabModel::atlas() {
    if (!atlas_) atlas_ = std::make_unique<AtlasWorkspace>(resources_);
    return *atlas_;
}

DiagnosisWorkspace& LabModel::diagnoses() {
    if (!diagnoses_) diagnoses_ = std::make_unique<DiagnosisWorkspace>(resources_);
    return *diagnoses_;
}

DICOMWorkspace& LabModel::dicom() {
    // Any access creates the viewer, even a mere query such as busy() from the cabinet or restore
    // callbacks. Later calls return the same object.
    if (!dicom_) {
        dicom_ = std::make_unique<DICOMWorkspace>();
        dicom_->watchSystem();
        // The viewer finds the teaching study in the application's resource bundle.
        dicom_->setResourceLookup(resourceLocator(resources_));
    }
    return *dicom_;
}

void LabModel::readStoredBookmarks() {
    const QByteArray stored = preferences_->value(QLatin1String(kVideoBookmarksKey)).toByteArray();
    if (stored.isEmpty()) return;
    try {
        // The view borrows the bytes of `stored`, which outlives the call. Decoding finishes
        // before setBookmarks() runs, so a throw leaves bookmarks_ empty.
        setBookmarks(decodeBookmarksFromPreferences(std::string_view(stored.constData(), stored.size())));
    } catch (const DataDecodingError&) {
        // An unreadable list counts as no list; the next save replaces it.
    }
}

void LabModel::loadContent() {
    LabContent content = loadLabContent(resources_);
    assign(sources_, std::move(content.sources), &LabModel::sourcesChanged);
    assign(modules_, std::move(content.modules), &LabModel::modulesChanged);
    assign(contentError_, std::move(content.error), &LabModel::contentErrorChanged);
}

void LabModel::applyLaunchArguments(const QStringList& arguments) {
    launchOpensStudy_ = hasLaunchOption(arguments, QStringLiteral("--dicom"));
    if (hasLaunchOption(arguments, QStringLiteral("--show-field"))) {
        // Plays seven stages in one changeSession(), so at most one sessionChanged follows. Each
        // pass selects the tool and turns the microscope on before the contact, and advances last,
        // because tool, target and position all come from the stage that was current when the pass
        // began.
        changeSession([](TrainingSession& session) {
            for (int step = 0; step < 7; ++step) {
                const TrainingStage& stage = session.current();
                session.selectedTool = stage.tool;
                session.microscope = true;
                session.contact(stage.target, stage.position, true);
                session.advance();
            }
            session.selectedTool = SurgicalTool::probe;
        });
        // Read after changeSession() has stored its copy, so the task belongs to the stage
        // reached, not the starting one.
        setStatus(QString::fromUtf8(session_.current().task));
    }
    if (const auto value = launchOptionValue(arguments, QStringLiteral("--section")))
        if (const auto section = sectionForLaunchValue(*value)) setSection(*section);
    if (const auto value = launchOptionValue(arguments, QStringLiteral("--qa-event")))
        if (const auto event = complicationNamed(value->toStdString())) {
            // Options apply in code order, whatever their order on the command line: with
            // "--show-field" also given, the event lands in the already advanced session and its
            // explanation replaces the stage task in the status.
            changeSession([&](TrainingSession& session) { session.inject(*event); });
            setShowInstructor(true);
            setStatus(QString::fromUtf8(explanation(*event)));
        }
}

void LabModel::openTeachingStudyIfWanted() {
    // Creates the viewer even when a condition below then returns. launchOpensStudy_ is not
    // cleared here, so "--dicom" also holds back later calls.
    DICOMWorkspace& viewer = dicom();
    if (viewer.hasOpened() || viewer.busy() || !viewer.series().empty()) return;
    if (patients_->selected() || launchOpensStudy_) return;
    viewer.openLesson();
}

void LabModel::setBookmarks(std::vector<VideoBookmark> bookmarks) {
    // Bookmarks have no equality of their own; every new list is a change.
    bookmarks_ = std::move(bookmarks);
    emit bookmarksChanged();
}

void LabModel::setImagingFormat(const QString& format) {
    assign(imagingFormat_, format, &LabModel::imagingFormatChanged);
}
void LabModel::setHandsOn(bool handsOn) { assign(handsOn_, handsOn, &LabModel::handsOnChanged); }
// Writing true over true emits nothing, so the flag has to return to false before another request
// can be noticed.
void LabModel::setOpenFileRequested(bool requested) {
    assign(openFileRequested_, requested, &LabModel::openFileRequestedChanged);
}
void LabModel::setExportRequested(bool requested) {
    assign(exportRequested_, requested, &LabModel::exportRequestedChanged);
}
void LabModel::setOpenVolumeRequested(bool requested) {
    assign(openVolumeRequested_, requested, &LabModel::openVolumeRequestedChanged);
}
void LabModel::setSection(LabSection section) { assign(section_, section, &LabModel::sectionChanged); }
void LabModel::setSession(TrainingSession session) { assign(session_, std::move(session), &LabModel::sessionChanged); }
void LabModel::setZoom(double zoom) { assign(zoom_, zoom, &LabModel::zoomChanged); }
void LabModel::setLight(double light) { assign(light_, light, &LabModel::lightChanged); }
void LabModel::setFocusX(double focusX) { assign(focusX_, focusX, &LabModel::focusXChanged); }
void LabModel::setFocusY(double focusY) { assign(focusY_, focusY, &LabModel::focusYChanged); }
void LabModel::setShowLabels(bool show) { assign(showLabels_, show, &LabModel::showLabelsChanged); }
void LabModel::setShowInstructor(bool show) { assign(showInstructor_, show, &LabModel::showInstructorChanged); }
void LabModel::setVolume(std::shared_ptr<const NiftiVolume> volume) {
    volume_ = std::move(volume);
    emit volumeChanged();
}
// Two empty values compare equal, so clearing twice notifies once; repeating the same message is
// silent unless it was cleared in between.
void LabModel::setVolumeError(const std::optional<QString>& error) {
    assign(volumeError_, error, &LabModel::volumeErrorChanged);
}
void LabModel::setVolumeProvenance(const QString& provenance) {
    assign(volumeProvenance_, provenance, &LabModel::volumeProvenanceChanged);
}
void LabModel::setImportingVolume(bool importing) {
    assign(importingVolume_, importing, &LabModel::importingVolumeChanged);
}
void LabModel::setModelLoadError(const std::optional<QString>& error) {
    assign(modelLoadError_, error, &LabModel::modelLoadErrorChanged);
}
void LabModel::setTrackingStatus(const QString& status) {
    assign(trackingStatus_, status, &LabModel::trackingStatusChanged);
}
void LabModel::setSelectedModule(const QString& id) { assign(selectedModule_, id, &LabModel::selectedModuleChanged); }
void LabModel::setStatus(const QString& status) { assign(status_, status, &LabModel::statusChanged); }

}  // namespace varnholt
