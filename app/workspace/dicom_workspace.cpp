/*
 * Sets up, updates and tears down the state behind the DICOM screen. Most of that state sits in
 * small value structs (layout, view, switches, tools, opening, volume, review, field, cine), and a
 * plain setter copies one of them through with(), replaces a single field and hands the copy to
 * apply(). Series, panes, volumes and reslices are instead stored directly and announced on every
 * write. The constructor installs simple stand-by sources that watchSystem() and the injection
 * setters can replace. Signals of the active pane are relayed as one signal, and that wiring has
 * to follow the pane.
 */
#include "workspace/dicom_workspace.h"

#include <QPointer>

#include "net/dicom_url_download.h"
#include "platform/memory_pressure_monitor.h"
#include "platform/power_state.h"
#include "platform/removable_volumes.h"
#include "platform/resource_bundle.h"
#include "workspace/dicom_import_job.h"
#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_raster_cache.h"
#include "workspace/dicom_state_apply.h"

namespace varnholt {

namespace {

/// The shipped resource beside the executable, when the bundle and the file exist.
std::optional<std::filesystem::path> bundledResource(std::string_view name, std::string_view extension) {
    // The bundle is looked up anew on each call, so nothing is remembered from a lookup that
    // failed.
    const auto bundle = applicationResources();
    if (!bundle) return std::nullopt;
    return resourceLocator(*bundle)(name, extension);
}

}  // namespace

// The power query starts out answering false, so playback and rendering code can ask it before
// watchSystem() has run. The two UUIDs, generation_ and the study generation in opening_, are
// drawn separately and never equal in practice; neither can stand in for the other.
DICOMWorkspace::DICOMWorkspace()
    : panes_{std::make_shared<DICOMPane>()},
      mriReview_(std::make_unique<MRIReviewSession>()),
      cache_(std::make_unique<DICOMPixelCache>(kPixelCacheLimit)),
      rasters_(std::make_unique<DICOMRasterCache>(kRasterCacheLimit)),
      generation_(QUuid::createUuid()),
      powerState_([] { return false; }),
      mountedVolumes_([] { return platform::removableVolumes(); }),
      resourceLookup_(bundledResource),
      cineClock_(DICOMCineClock::timer()),
      renderClock_(DICOMCineClock::timer()) {
    opening_.studyGeneration = QUuid::createUuid();
    // Comes after the initialisers because it connects to the active pane, so panes_ must already
    // hold one.
    watchActivePane();
}

void DICOMWorkspace::watchSystem() {
    // The closure on the next line keeps a bare pointer to this monitor, so powerMonitor_ must own
    // it for as long as that closure is in use. Replacing the monitor means replacing the closure
    // as well.
    powerMonitor_ = std::make_unique<platform::PowerStateMonitor>();
    powerState_ = [monitor = powerMonitor_.get()] { return monitor->savingPower(); };
    // The monitor calls back on this thread and never after it is gone (it dies with the
    // workspace); the reaction still runs as its own UI-thread step, as any event would.
    memoryPressure_ = std::make_unique<platform::MemoryPressureMonitor>([self = QPointer(this)] {
        // A QPointer turns null when its object is destroyed; it is tested before posting because
        // invokeMethod needs a live target, and again when the queued step finally runs.
        if (!self) return;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) self->reactToMemoryPressure();
            },
            Qt::QueuedConnection);
    });
}

// The loop cancels just the handles named in it, so a task handle added to the workspace has to be
// added here too if its job can wait for this thread.
DICOMWorkspace::~DICOMWorkspace() {
    // A job still running may be waiting for this thread (an import's awaited reports):
    // stopping every task lets it return instead of holding the pool, and with it the
    // application's shutdown, forever.
    for (const platform::TaskHandle* task : {&fieldTask_, &importTask_, &volumeTask_, &renderTask_, &cineTask_})
        task->cancel();
    // Removed last, after the tasks above have been told to stop.
    removeLocations(temporary_);
}

// Memory pressure pauses playback only; emptying the caches is a separate request through
// emptyCaches().
void DICOMWorkspace::reactToMemoryPressure() { pausePlayback(); }

// The caches are cleared one after the other: the raster cache starts when the pixel cache calls
// back, and `done` is handed to that second step, so it can't report completion early. The lambda
// is mutable because in a const one std::move(done) would copy instead of move.
void DICOMWorkspace::emptyCaches(std::function<void()> done) {
    cache_->clear(this, [this, done = std::move(done)]() mutable { rasters_->clear(this, std::move(done)); });
}

// Calling an empty std::function throws, so a workspace given an empty query counts as not saving
// power.
bool DICOMWorkspace::savePower() const { return powerState_ ? powerState_() : false; }

void DICOMWorkspace::setPowerState(PowerState state) { powerState_ = std::move(state); }

// An empty source yields an empty list, for the same reason as in savePower().
std::vector<std::filesystem::path> DICOMWorkspace::mountedVolumes() const {
    return mountedVolumes_ ? mountedVolumes_() : std::vector<std::filesystem::path>{};
}

void DICOMWorkspace::setMountedVolumes(MountedVolumes volumes) { mountedVolumes_ = std::move(volumes); }

QString DICOMWorkspace::studyGenerationText() const {
    // QUuid writes lower-case digits in braces; "{3f2a...}" becomes "3F2A...". Code comparing this
    // text must use the same upper-case form.
    return opening_.studyGeneration.toString(QUuid::WithoutBraces).toUpper();
}

// Has to run again whenever another pane becomes the one at layout_.activePanel. The old
// connections are cut first, otherwise the former pane would go on relaying, and a pane watched
// twice would announce each change twice.
void DICOMWorkspace::watchActivePane() {
    for (auto& connection : activePaneWatch_) disconnect(connection);
    const DICOMPaneRef active = pane(layout_.activePanel);
    const auto relay = [this] { emit activePaneDisplayChanged(); };
    // Seven signals fill slots 0 to 6, so activePaneWatch_ must grow along with this list.
    int slot = 0;
    for (const auto signal : {&DICOMPane::zoomChanged, &DICOMPane::rotationChanged, &DICOMPane::invertedChanged,
                              &DICOMPane::flipHorizontalChanged, &DICOMPane::flipVerticalChanged,
                              &DICOMPane::resetRevisionChanged, &DICOMPane::loadingChanged})
        activePaneWatch_[slot++] = connect(active.get(), signal, this, relay);
}

// ---- Study content and layout ----

void DICOMWorkspace::setSeries(std::vector<DICOMSeries> series) {
    // Stored without a comparison, so writing an equal list still emits.
    series_ = std::move(series);
    emit seriesChanged();
}

// The active index is left alone, yet it may now mean a different pane. That is why the watch is
// renewed and a display change is announced even though no pane signal fired. Listeners of
// panesChanged run before the watch has moved.
void DICOMWorkspace::setPanes(std::vector<DICOMPaneRef> panes) {
    panes_ = std::move(panes);
    if (panes_.empty()) panes_.push_back(std::make_shared<DICOMPane>());  // never empty
    emit panesChanged();
    watchActivePane();
    emit activePaneDisplayChanged();
}

// with() takes the layout by value, so layout_ itself stays untouched until apply() receives the
// finished copy and can compare old with new.
void DICOMWorkspace::setColumns(int columns) { apply(with(layout_, &DICOMLayoutState::columns, columns)); }
void DICOMWorkspace::setRows(int rows) { apply(with(layout_, &DICOMLayoutState::rows, rows)); }
void DICOMWorkspace::setLightbox(int side) { apply(with(layout_, &DICOMLayoutState::lightbox, side)); }

void DICOMWorkspace::setActivePanel(int index) {
    // Choosing the pane that is already active must not stop a running cine or trigger a
    // synchronisation.
    if (layout_.activePanel == index) return;
    // Applied before the two steps below, so that both run with the new index in layout_.
    apply(with(layout_, &DICOMLayoutState::activePanel, index));
    stopCine();
    if (layout_.mode == DICOMViewMode::compare) syncOther();
}

void DICOMWorkspace::setMaximized(bool maximized) { apply(with(layout_, &DICOMLayoutState::maximized, maximized)); }

void DICOMWorkspace::setMode(DICOMViewMode mode) { apply(with(layout_, &DICOMLayoutState::mode, mode)); }

// ---- Synchronisation, crosshair, the lesson's slice range ----

void DICOMWorkspace::setSynchronize(bool on) { apply(with(layout_, &DICOMLayoutState::synchronize, on)); }
void DICOMWorkspace::setDemoEdges(bool on) { apply(with(layout_, &DICOMLayoutState::demoEdges, on)); }
// Replaces the whole map: a plane missing from `cursors` loses its own point, and planeCursor()
// then answers with the crosshair for it.
void DICOMWorkspace::setIndividualCursors(std::map<DICOMPlane, DICOMVector> cursors) {
    apply(with(view_, &DICOMVolumeView::individualCursors, std::move(cursors)));
}
// Passing nullopt clears the point; followedReference() then starts again from the slice centre.
void DICOMWorkspace::setReferencePoint(std::optional<DICOMVector> point) {
    apply(with(view_, &DICOMVolumeView::referencePoint, point));
}
void DICOMWorkspace::setLinkedCount(int count) { apply(with(layout_, &DICOMLayoutState::linkedCount, count)); }
// Leaves the planes' own cursors alone, so while unsynchronised a plane that holds one doesn't
// move with the crosshair.
void DICOMWorkspace::setCrosshair(DICOMVector point) { apply(with(view_, &DICOMVolumeView::crosshair, point)); }

// ---- Screen switches and counters ----

void DICOMWorkspace::setShowReferences(bool show) {
    apply(with(switches_, &DICOMScreenSwitches::showReferences, show));
}
void DICOMWorkspace::setShowOverlays(bool show) { apply(with(switches_, &DICOMScreenSwitches::showOverlays, show)); }
void DICOMWorkspace::setShowSeries(bool show) { apply(with(switches_, &DICOMScreenSwitches::showSeries, show)); }
void DICOMWorkspace::setShowToolbar(bool show) { apply(with(switches_, &DICOMScreenSwitches::showToolbar, show)); }
// A counter works by being different from the held value: writing 5 over 4 is a change, while
// writing 4 again yields an equal struct and, by the rule of applyState(), announces nothing. The
// same holds for the measurement and image revisions.
void DICOMWorkspace::setUndoRevision(int revision) {
    apply(with(switches_, &DICOMScreenSwitches::undoRevision, revision));
}
void DICOMWorkspace::setShowInfo(bool show) { apply(with(switches_, &DICOMScreenSwitches::showInfo, show)); }
void DICOMWorkspace::setShowTags(bool show) { apply(with(switches_, &DICOMScreenSwitches::showTags, show)); }
void DICOMWorkspace::setShowImportURL(bool show) { apply(with(switches_, &DICOMScreenSwitches::showImportURL, show)); }
void DICOMWorkspace::setMeasurementRevision(int revision) {
    apply(with(switches_, &DICOMScreenSwitches::measurementRevision, revision));
}
void DICOMWorkspace::setImageRevision(int revision) {
    apply(with(switches_, &DICOMScreenSwitches::imageRevision, revision));
}

// ---- Mouse tools ----

void DICOMWorkspace::setMiddleTool(DICOMMouseTool tool) { apply(with(tools_, &DICOMMouseTools::middleTool, tool)); }
void DICOMWorkspace::setMeasureTool(DICOMMouseTool tool) { apply(with(tools_, &DICOMMouseTools::measureTool, tool)); }
void DICOMWorkspace::setTool(DICOMMouseTool tool) { apply(with(tools_, &DICOMMouseTools::tool, tool)); }

// ---- Identity ----

void DICOMWorkspace::setStudyGeneration(const QUuid& generation) {
    apply(with(opening_, &DICOMOpeningState::studyGeneration, generation));
}

// ---- Volume, MPR and 3D ----

void DICOMWorkspace::setVolume(std::optional<DICOMVolume> volume) {
    volume_ = std::move(volume);
    emit volumeChanged();
}
// The map is replaced as a whole, so planes absent from the argument no longer have a reslice.
void DICOMWorkspace::setReslices(std::map<DICOMPlane, DICOMReslice> reslices) {
    reslices_ = std::move(reslices);
    emit reslicesChanged();
}
// Sets the image alone; the rendering flag and the volume error are separate fields and stay as
// they were.
void DICOMWorkspace::setVolumeImage(std::optional<DICOMImage> image) {
    apply(with(volumeState_, &DICOMVolumeState::volumeImage, std::move(image)));
}
void DICOMWorkspace::setProjection(DICOMProjection projection) {
    apply(with(view_, &DICOMVolumeView::projection, projection));
}
void DICOMWorkspace::setSlab(double millimetres) { apply(with(view_, &DICOMVolumeView::slab, millimetres)); }
// The oblique angles are taken in degrees but the 3D rotation below in radians, and nothing is
// converted here. The yaw of 1.3 from lessonOpeningView(), for instance, is about 74 degrees.
void DICOMWorkspace::setObliqueYaw(double degrees) { apply(with(view_, &DICOMVolumeView::obliqueYaw, degrees)); }
void DICOMWorkspace::setObliquePitch(double degrees) { apply(with(view_, &DICOMVolumeView::obliquePitch, degrees)); }
void DICOMWorkspace::setVolumeYaw(double radians) { apply(with(view_, &DICOMVolumeView::volumeYaw, radians)); }
void DICOMWorkspace::setVolumePitch(double radians) { apply(with(view_, &DICOMVolumeView::volumePitch, radians)); }
void DICOMWorkspace::setVolumeThreshold(double threshold) {
    apply(with(view_, &DICOMVolumeView::volumeThreshold, threshold));
}
void DICOMWorkspace::setVolumeOpacity(double opacity) { apply(with(view_, &DICOMVolumeView::volumeOpacity, opacity)); }

// ---- Opening, status and errors ----

void DICOMWorkspace::setRemoteURL(const QString& url) { apply(with(opening_, &DICOMOpeningState::remoteURL, url)); }
void DICOMWorkspace::setQuery(const QString& query) { apply(with(opening_, &DICOMOpeningState::query, query)); }
void DICOMWorkspace::setBusy(bool busy) { apply(with(opening_, &DICOMOpeningState::busy, busy)); }
void DICOMWorkspace::setHasOpened(bool opened) { apply(with(opening_, &DICOMOpeningState::hasOpened, opened)); }
// Kept with the volume state, apart from the `busy` flag of the opening state, so either can be
// set without the other.
void DICOMWorkspace::setRendering(bool rendering) {
    apply(with(volumeState_, &DICOMVolumeState::rendering, rendering));
}
void DICOMWorkspace::setProgress(double progress) { apply(with(opening_, &DICOMOpeningState::progress, progress)); }
void DICOMWorkspace::setStatus(const QString& status) { apply(with(opening_, &DICOMOpeningState::status, status)); }
// Clears the opening error only; a volume or field error has its own setter and stays.
void DICOMWorkspace::dismissError() { setError(std::nullopt); }
void DICOMWorkspace::setError(std::optional<QString> error) {
    apply(with(opening_, &DICOMOpeningState::error, std::move(error)));
}
void DICOMWorkspace::setVolumeError(std::optional<QString> error) {
    apply(with(volumeState_, &DICOMVolumeState::volumeError, std::move(error)));
}
void DICOMWorkspace::setSourceLabel(const QString& label) {
    apply(with(opening_, &DICOMOpeningState::sourceLabel, label));
}

// ---- Findings, review and the 3D field ----

void DICOMWorkspace::setFindings(std::vector<MRIFinding> findings) {
    apply(with(review_, &DICOMReviewState::findings, std::move(findings)));
}
void DICOMWorkspace::setFieldReviewRequested(bool requested) {
    apply(with(field_, &DICOMFieldState::fieldReviewRequested, requested));
}
void DICOMWorkspace::setReviewFocus(std::optional<MRIReviewFocus> focus) {
    apply(with(review_, &DICOMReviewState::reviewFocus, std::move(focus)));
}
// Holds its own copy of the finding, so replacing the list through setFindings() neither clears
// nor updates the selection.
void DICOMWorkspace::setSelectedFinding(std::optional<MRIFinding> finding) {
    apply(with(review_, &DICOMReviewState::selectedFinding, std::move(finding)));
}
void DICOMWorkspace::setGroupedIDs(std::set<UUID> ids) {
    apply(with(review_, &DICOMReviewState::groupedIDs, std::move(ids)));
}
void DICOMWorkspace::setSourceSlices(std::map<UUID, int> slices) {
    apply(with(review_, &DICOMReviewState::sourceSlices, std::move(slices)));
}
void DICOMWorkspace::setFieldStack(std::optional<MRIContourStack> stack) {
    apply(with(field_, &DICOMFieldState::fieldStack, std::move(stack)));
}
void DICOMWorkspace::setSeriesLandmarks(std::map<std::string, LandmarkMap> landmarks) {
    apply(with(review_, &DICOMReviewState::seriesLandmarks, std::move(landmarks)));
}
void DICOMWorkspace::setFieldRegistration(bool registration) {
    apply(with(field_, &DICOMFieldState::fieldRegistration, registration));
}
void DICOMWorkspace::setFieldStudyFirst(bool studyFirst) {
    apply(with(field_, &DICOMFieldState::fieldStudyFirst, studyFirst));
}
void DICOMWorkspace::setShowField(bool show) { apply(with(field_, &DICOMFieldState::showField, show)); }
// Like the main volume, it is kept outside its state struct and announced on every write; the
// field's point, stack and error are left unchanged.
void DICOMWorkspace::setFieldVolume(std::optional<DICOMVolume> volume) {
    fieldVolume_ = std::move(volume);
    emit fieldVolumeChanged();
}
void DICOMWorkspace::setFieldPoint(DICOMVector point) { apply(with(field_, &DICOMFieldState::fieldPoint, point)); }
void DICOMWorkspace::setFieldError(std::optional<QString> error) {
    apply(with(field_, &DICOMFieldState::fieldError, std::move(error)));
}

// ---- Cine ----

void DICOMWorkspace::setCine(bool cine) { apply(with(cineState_, &DICOMCineState::cine, cine)); }
// No range is imposed here; the rate reaches apply() as given.
void DICOMWorkspace::setCineFPS(double framesPerSecond) {
    apply(with(cineState_, &DICOMCineState::cineFPS, framesPerSecond));
}

}  // namespace varnholt
