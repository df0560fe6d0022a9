#include "workspace/dicom_workspace.h"

#include <QPointer>

#include "dicom/dicom_url_download.h"
#include "platform/memory_pressure_monitor.h"
#include "platform/power_state.h"
#include "platform/resource_bundle.h"
#include "workspace/dicom_import_job.h"
#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_raster_cache.h"

namespace varnholt {

namespace {

/// The shipped resource beside the executable, when the bundle and the file exist.
std::optional<std::filesystem::path> bundledResource(std::string_view name, std::string_view extension) {
    const auto bundle = applicationResources();
    if (!bundle) return std::nullopt;
    const auto path = bundle->path(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                   QString::fromUtf8(extension.data(), qsizetype(extension.size())));
    if (!path) return std::nullopt;
    return std::filesystem::path(path->toStdString());
}

}  // namespace

DICOMWorkspace::DICOMWorkspace()
    : panes_{std::make_shared<DICOMPane>()},
      studyGeneration_(QUuid::createUuid()),
      mriReview_(std::make_unique<MRIReviewSession>()),
      cache_(std::make_unique<DICOMPixelCache>(kPixelCacheLimit)),
      rasters_(std::make_unique<DICOMRasterCache>(kRasterCacheLimit)),
      generation_(QUuid::createUuid()),
      powerState_([] { return platform::savePower(); }),
      resourceLookup_(bundledResource),
      cineClock_(DICOMCineClock::timer()) {
    // The monitor calls back on this thread and never after it is gone (it dies with the
    // workspace); the reaction still runs as its own UI-thread step, as any event would.
    memoryPressure_ = std::make_unique<platform::MemoryPressureMonitor>([self = QPointer(this)] {
        if (!self) return;
        QMetaObject::invokeMethod(
            self, [self] { if (self) self->reactToMemoryPressure(); }, Qt::QueuedConnection);
    });
    watchActivePane();
}

DICOMWorkspace::~DICOMWorkspace() {
    removeLocations(temporary);
}

void DICOMWorkspace::reactToMemoryPressure() {
    pausePlayback();
}

void DICOMWorkspace::emptyCaches(std::function<void()> done) {
    cache_->clear(this, [this, done = std::move(done)]() mutable { rasters_->clear(this, std::move(done)); });
}

bool DICOMWorkspace::savePower() const {
    return powerState_ ? powerState_() : false;
}

void DICOMWorkspace::setPowerState(PowerState state) {
    powerState_ = std::move(state);
}

QString DICOMWorkspace::studyGenerationText() const {
    return studyGeneration_.toString(QUuid::WithoutBraces).toUpper();
}

void DICOMWorkspace::watchActivePane() {
    for (auto& connection : activePaneWatch_) disconnect(connection);
    const DICOMPaneRef active = pane(activePanel_);
    const auto relay = [this] { emit activePaneDisplayChanged(); };
    int slot = 0;
    for (const auto signal : {&DICOMPane::zoomChanged, &DICOMPane::rotationChanged, &DICOMPane::invertedChanged,
                              &DICOMPane::flipHorizontalChanged, &DICOMPane::flipVerticalChanged,
                              &DICOMPane::resetRevisionChanged, &DICOMPane::loadingChanged})
        activePaneWatch_[slot++] = connect(active.get(), signal, this, relay);
}

// ---- Study content and layout ----

void DICOMWorkspace::setSeries(std::vector<DICOMSeries> series) {
    series_ = std::move(series);
    emit seriesChanged();
}

void DICOMWorkspace::setPanes(std::vector<DICOMPaneRef> panes) {
    panes_ = std::move(panes);
    if (panes_.empty()) panes_.push_back(std::make_shared<DICOMPane>());  // never empty
    emit panesChanged();
    watchActivePane();
    emit activePaneDisplayChanged();
}

void DICOMWorkspace::setColumns(int columns) { update(columns_, columns, &DICOMWorkspace::columnsChanged); }
void DICOMWorkspace::setRows(int rows) { update(rows_, rows, &DICOMWorkspace::rowsChanged); }
void DICOMWorkspace::setLightbox(int side) { update(lightbox_, side, &DICOMWorkspace::lightboxChanged); }

void DICOMWorkspace::setActivePanel(int index) {
    if (activePanel_ == index) return;
    activePanel_ = index;
    emit activePanelChanged();
    watchActivePane();
    emit activePaneDisplayChanged();
    stopCine();
    if (mode_ == DICOMViewMode::compare) syncOther();
}

void DICOMWorkspace::setMaximized(bool maximized) { update(maximized_, maximized, &DICOMWorkspace::maximizedChanged); }

void DICOMWorkspace::setMode(DICOMViewMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
    watchActivePane();  // the active pane depends on the mode
    emit activePaneDisplayChanged();
}

// ---- Synchronisation, crosshair, the lesson's slice range ----

void DICOMWorkspace::setSynchronize(bool on) { update(synchronize_, on, &DICOMWorkspace::synchronizeChanged); }
void DICOMWorkspace::setDemoEdges(bool on) { update(demoEdges_, on, &DICOMWorkspace::demoEdgesChanged); }
void DICOMWorkspace::setFullFramesOnly(bool on) { update(fullFramesOnly_, on, &DICOMWorkspace::fullFramesOnlyChanged); }
void DICOMWorkspace::setIndividualCursors(std::map<DICOMPlane, DICOMVector> cursors) {
    update(individualCursors_, std::move(cursors), &DICOMWorkspace::individualCursorsChanged);
}
void DICOMWorkspace::setReferencePoint(std::optional<DICOMVector> point) {
    update(referencePoint_, point, &DICOMWorkspace::referencePointChanged);
}
void DICOMWorkspace::setLinkedCount(int count) { update(linkedCount_, count, &DICOMWorkspace::linkedCountChanged); }
void DICOMWorkspace::setCrosshair(DICOMVector point) { update(crosshair_, point, &DICOMWorkspace::crosshairChanged); }

// ---- Screen switches and counters ----

void DICOMWorkspace::setShowReferences(bool show) { update(showReferences_, show, &DICOMWorkspace::showReferencesChanged); }
void DICOMWorkspace::setShowOverlays(bool show) { update(showOverlays_, show, &DICOMWorkspace::showOverlaysChanged); }
void DICOMWorkspace::setShowSeries(bool show) { update(showSeries_, show, &DICOMWorkspace::showSeriesChanged); }
void DICOMWorkspace::setShowToolbar(bool show) { update(showToolbar_, show, &DICOMWorkspace::showToolbarChanged); }
void DICOMWorkspace::setUndoRevision(int revision) { update(undoRevision_, revision, &DICOMWorkspace::undoRevisionChanged); }
void DICOMWorkspace::setShowInfo(bool show) { update(showInfo_, show, &DICOMWorkspace::showInfoChanged); }
void DICOMWorkspace::setShowTags(bool show) { update(showTags_, show, &DICOMWorkspace::showTagsChanged); }
void DICOMWorkspace::setShowImportURL(bool show) { update(showImportURL_, show, &DICOMWorkspace::showImportURLChanged); }
void DICOMWorkspace::setMeasurementRevision(int revision) {
    update(measurementRevision_, revision, &DICOMWorkspace::measurementRevisionChanged);
}
void DICOMWorkspace::setImageRevision(int revision) { update(imageRevision_, revision, &DICOMWorkspace::imageRevisionChanged); }

// ---- Mouse tools ----

void DICOMWorkspace::setMiddleTool(DICOMMouseTool tool) { update(middleTool_, tool, &DICOMWorkspace::middleToolChanged); }
void DICOMWorkspace::setMeasureTool(DICOMMouseTool tool) { update(measureTool_, tool, &DICOMWorkspace::measureToolChanged); }
void DICOMWorkspace::setTool(DICOMMouseTool tool) { update(tool_, tool, &DICOMWorkspace::toolChanged); }

// ---- Identity ----

void DICOMWorkspace::setStudyGeneration(const QUuid& generation) {
    update(studyGeneration_, generation, &DICOMWorkspace::studyGenerationChanged);
}

// ---- Volume, MPR and 3D ----

void DICOMWorkspace::setVolume(std::optional<DICOMVolume> volume) {
    volume_ = std::move(volume);
    emit volumeChanged();
}
void DICOMWorkspace::setReslices(std::map<DICOMPlane, DICOMReslice> reslices) {
    reslices_ = std::move(reslices);
    emit reslicesChanged();
}
void DICOMWorkspace::setVolumeImage(std::optional<DICOMImage> image) {
    update(volumeImage_, std::move(image), &DICOMWorkspace::volumeImageChanged);
}
void DICOMWorkspace::setProjection(DICOMProjection projection) {
    update(projection_, projection, &DICOMWorkspace::projectionChanged);
}
void DICOMWorkspace::setSlab(double millimetres) { update(slab_, millimetres, &DICOMWorkspace::slabChanged); }
void DICOMWorkspace::setObliqueYaw(double degrees) { update(obliqueYaw_, degrees, &DICOMWorkspace::obliqueYawChanged); }
void DICOMWorkspace::setObliquePitch(double degrees) { update(obliquePitch_, degrees, &DICOMWorkspace::obliquePitchChanged); }
void DICOMWorkspace::setVolumeYaw(double radians) { update(volumeYaw_, radians, &DICOMWorkspace::volumeYawChanged); }
void DICOMWorkspace::setVolumePitch(double radians) { update(volumePitch_, radians, &DICOMWorkspace::volumePitchChanged); }
void DICOMWorkspace::setVolumeThreshold(double threshold) {
    update(volumeThreshold_, threshold, &DICOMWorkspace::volumeThresholdChanged);
}
void DICOMWorkspace::setVolumeOpacity(double opacity) { update(volumeOpacity_, opacity, &DICOMWorkspace::volumeOpacityChanged); }

// ---- Opening, status and errors ----

void DICOMWorkspace::setRemoteURL(const QString& url) { update(remoteURL_, url, &DICOMWorkspace::remoteURLChanged); }
void DICOMWorkspace::setQuery(const QString& query) { update(query_, query, &DICOMWorkspace::queryChanged); }
void DICOMWorkspace::setBusy(bool busy) { update(busy_, busy, &DICOMWorkspace::busyChanged); }
void DICOMWorkspace::setHasOpened(bool opened) { update(hasOpened_, opened, &DICOMWorkspace::hasOpenedChanged); }
void DICOMWorkspace::setRendering(bool rendering) { update(rendering_, rendering, &DICOMWorkspace::renderingChanged); }
void DICOMWorkspace::setProgress(double progress) { update(progress_, progress, &DICOMWorkspace::progressChanged); }
void DICOMWorkspace::setStatus(const QString& status) { update(status_, status, &DICOMWorkspace::statusChanged); }
void DICOMWorkspace::setError(std::optional<QString> error) { update(error_, std::move(error), &DICOMWorkspace::errorChanged); }
void DICOMWorkspace::setVolumeError(std::optional<QString> error) {
    update(volumeError_, std::move(error), &DICOMWorkspace::volumeErrorChanged);
}
void DICOMWorkspace::setSourceLabel(const QString& label) { update(sourceLabel_, label, &DICOMWorkspace::sourceLabelChanged); }

// ---- Findings, review and the 3D field ----

void DICOMWorkspace::setFindings(std::vector<MRIFinding> findings) {
    update(findings_, std::move(findings), &DICOMWorkspace::findingsChanged);
}
void DICOMWorkspace::setFieldReviewRequested(bool requested) {
    update(fieldReviewRequested_, requested, &DICOMWorkspace::fieldReviewRequestedChanged);
}
void DICOMWorkspace::setReviewFocus(std::optional<MRIReviewFocus> focus) {
    update(reviewFocus_, std::move(focus), &DICOMWorkspace::reviewFocusChanged);
}
void DICOMWorkspace::setSelectedFinding(std::optional<MRIFinding> finding) {
    update(selectedFinding_, std::move(finding), &DICOMWorkspace::selectedFindingChanged);
}
void DICOMWorkspace::setGroupedIDs(std::set<UUID> ids) { update(groupedIDs_, std::move(ids), &DICOMWorkspace::groupedIDsChanged); }
void DICOMWorkspace::setSourceSlices(std::map<UUID, int> slices) {
    update(sourceSlices_, std::move(slices), &DICOMWorkspace::sourceSlicesChanged);
}
void DICOMWorkspace::setFieldStack(std::optional<MRIContourStack> stack) {
    update(fieldStack_, std::move(stack), &DICOMWorkspace::fieldStackChanged);
}
void DICOMWorkspace::setSeriesLandmarks(std::map<std::string, LandmarkMap> landmarks) {
    update(seriesLandmarks_, std::move(landmarks), &DICOMWorkspace::seriesLandmarksChanged);
}
void DICOMWorkspace::setFieldRegistration(bool registration) {
    update(fieldRegistration_, registration, &DICOMWorkspace::fieldRegistrationChanged);
}
void DICOMWorkspace::setFieldStudyFirst(bool studyFirst) {
    update(fieldStudyFirst_, studyFirst, &DICOMWorkspace::fieldStudyFirstChanged);
}
void DICOMWorkspace::setShowField(bool show) { update(showField_, show, &DICOMWorkspace::showFieldChanged); }
void DICOMWorkspace::setFieldVolume(std::optional<DICOMVolume> volume) {
    fieldVolume_ = std::move(volume);
    emit fieldVolumeChanged();
}
void DICOMWorkspace::setFieldPoint(DICOMVector point) { update(fieldPoint_, point, &DICOMWorkspace::fieldPointChanged); }
void DICOMWorkspace::setFieldError(std::optional<QString> error) {
    update(fieldError_, std::move(error), &DICOMWorkspace::fieldErrorChanged);
}

// ---- Cine ----

void DICOMWorkspace::setCine(bool cine) { update(cine_, cine, &DICOMWorkspace::cineChanged); }
void DICOMWorkspace::setCineFPS(double framesPerSecond) { update(cineFPS_, framesPerSecond, &DICOMWorkspace::cineFPSChanged); }

}  // namespace varnholt
