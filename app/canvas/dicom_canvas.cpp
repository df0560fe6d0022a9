/*
 * Shows one panel of the workspace: it follows the signals of the workspace, of its own pane and
 * of the active pane, and paints the image with its measurements, findings and reference lines.
 * Most changes run through refresh, which renews the cached inputs, settles the gestures and asks
 * for a new bitmap when the pixel key has changed. The bitmap arrives later through a cancellable
 * task, and until then the previous one stays on show, marked as out of date. Painting gathers the
 * current state into a scene and hands it to the drawing code.
 */
#include "canvas/dicom_canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "canvas/dicom_canvas_drawing.h"
#include "canvas/dicom_reference.h"
#include "volume/dicom_slice_index.h"
#include "workspace/dicom_raster_cache.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMCanvas::DICOMCanvas(DICOMWorkspace* workspace, int panelIndex, QWidget* parent)
    : QWidget(parent), workspace_(workspace), panelIndex_(panelIndex) {
    // Qt no longer clears the background with this attribute, so painting has to cover the whole
    // widget. Mouse tracking below delivers moves without a pressed button.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    pane_ = workspace_->pane(panelIndex_);
    // Must come before the values below, because active and findingPlane read these inputs. The
    // remembered values start from the present state, so the first refresh does not take it for a
    // change.
    inputs_ = canvasInputs(*workspace_, panelIndex_);
    lastFrameKey_ = inputs_.frameKey;
    lastActive_ = active();
    lastMeasurementRevision_ = workspace_->measurementRevision();
    lastUndoRevision_ = workspace_->undoRevision();
    lastResetRevision_ = pane_->resetRevision();
    lastFindingPlane_ = findingPlane();
    findingControls_ = new DICOMFindingControlsView(this);
    findingControls_->hide();
    findingControls_->setActions([this] { undoFinding(); }, [this] { resetFinding(); }, [this] { closeFinding(); });
    overview_ = new DICOMOverviewButton(this);
    overview_->hide();
    // Returns to the whole image. Setting the zoom can trigger a refresh while the old pan still
    // stands, so the overview is placed and the canvas repainted again once the pan is cleared.
    connect(overview_, &QAbstractButton::clicked, this, [this] {
        focus();
        pane_->setZoom(1);
        tools_.pan = {};
        placeOverview();
        update();
    });
    watchWorkspace();
    watchPane();
    refresh();  // and follows the active pane
}

// The callback checks the cancelled state of its task, so a bitmap that is finished later is
// dropped.
DICOMCanvas::~DICOMCanvas() { bitmapTask_.cancel(); }

void DICOMCanvas::watchWorkspace() {
    using W = DICOMWorkspace;
    const auto follow = [this](void (W::*signal)()) { connect(workspace_, signal, this, &DICOMCanvas::refresh); };
    for (auto signal : {&W::panesChanged,
                        &W::modeChanged,
                        &W::activePanelChanged,
                        &W::imageRevisionChanged,
                        &W::studyGenerationChanged,
                        &W::reslicesChanged,
                        &W::volumeImageChanged,
                        &W::showOverlaysChanged,
                        &W::showReferencesChanged,
                        &W::measurementRevisionChanged,
                        &W::undoRevisionChanged,
                        &W::busyChanged,
                        &W::renderingChanged,
                        &W::volumeErrorChanged,
                        &W::maximizedChanged,
                        &W::crosshairChanged,
                        &W::individualCursorsChanged,
                        &W::synchronizeChanged,
                        &W::reviewFocusChanged,
                        &W::findingsChanged,
                        &W::projectionChanged,
                        &W::slabChanged,
                        &W::obliqueYawChanged,
                        &W::obliquePitchChanged})
        follow(signal);
    // The selection changes only what is drawn on top, so a repaint is enough and the inputs stay
    // as they are.
    connect(&workspace_->mriReview(), &MRIReviewSession::selectedChanged, this, qOverload<>(&QWidget::update));
    // An unfinished gesture, measurement or finding belongs to the tool that began it, so all
    // three are dropped before the refresh.
    connect(workspace_, &W::toolChanged, this, [this] {
        tools_.drag.reset();
        tools_.measurement.discard();
        resetFinding();
        refresh();
    });
}

// The connections are kept in a list so that a canvas given another pane lets go of the old one
// first; otherwise the old pane would go on refreshing it.
void DICOMCanvas::watchPane() {
    for (const auto& connection : paneConnections_) disconnect(connection);
    paneConnections_.clear();
    using P = DICOMPane;
    for (auto signal : {&P::seriesIDChanged, &P::framesChanged, &P::indexChanged, &P::imageChanged, &P::windowChanged,
                        &P::loadingChanged, &P::invertedChanged, &P::flipHorizontalChanged, &P::flipVerticalChanged,
                        &P::zoomChanged, &P::rotationChanged, &P::resetRevisionChanged})
        paneConnections_.append(connect(pane_.get(), signal, this, &DICOMCanvas::refresh));
    paneConnections_.append(connect(pane_.get(), &P::measurementsChanged, this, qOverload<>(&QWidget::update)));
}

// The reference line in a canvas depends on the image of the active pane, so that pane is watched
// as well. When the canvas shows the active pane itself, nothing is followed here, since watchPane
// already covers it. An unchanged target returns early and keeps its connections.
void DICOMCanvas::watchActivePane() {
    const DICOMPaneRef active = workspace_->pane(workspace_->activePanel());
    const DICOMPaneRef followed = active != pane_ ? active : nullptr;
    if (followed == activePane_) return;
    for (const auto& connection : activePaneConnections_) disconnect(connection);
    activePaneConnections_.clear();
    activePane_ = followed;
    if (!activePane_) return;
    using P = DICOMPane;
    for (auto signal : {&P::seriesIDChanged, &P::framesChanged, &P::indexChanged, &P::imageChanged, &P::loadingChanged})
        activePaneConnections_.append(connect(activePane_.get(), signal, this, qOverload<>(&QWidget::update)));
}

DICOMPaneRef DICOMCanvas::state() const { return workspace_->pane(panelIndex_); }

// Reads the cached inputs, so after a change of mode or layout the answer is right only once they
// have been renewed.
bool DICOMCanvas::active() const {
    return canvasPaneIndex(panelIndex_, inputs_.reslice, workspace_->reslices(), inputs_.secondary) ==
           workspace_->activePanel();
}

// In the MPR and volume modes the loading of the pane's own series does not count, and the picture
// is not treated as out of date because of it.
bool DICOMCanvas::reading() const {
    const DICOMViewMode mode = workspace_->mode();
    return mode != DICOMViewMode::mpr && mode != DICOMViewMode::volume && pane_->loading();
}

DICOMMeasurementKey DICOMCanvas::measurementKey() const {
    return {pane_->seriesID().value_or(std::string()), inputs_.frameKey};
}

std::vector<DICOMAnnotation> DICOMCanvas::annotations() const {
    return pane_->measurements().annotations(measurementKey());
}

// Holds what the bitmap's pixels depend on. Zoom, rotation, flips, pan and widget size are absent
// because they act only through the transform, so changing them repaints the same bitmap without a
// new request.
QString DICOMCanvas::pixelKey() const {
    return varnholt::pixelKey(workspace_->studyGeneration(), inputs_.frameKey, workspace_->imageRevision(), reading(),
                              pane_->window(), pane_->inverted());
}

DICOMPaneView DICOMCanvas::paneView() const {
    return {pane_->zoom(), pane_->rotation(), pane_->flipHorizontal(), pane_->flipVertical()};
}

QTransform DICOMCanvas::transform(QSizeF size) const {
    if (!inputs_.image) return {};
    return displayTransform(size, *inputs_.image, paneView(), tools_.pan);
}

std::optional<FindingPlane> DICOMCanvas::findingPlane() const {
    return varnholt::findingPlane(*workspace_, *pane_, inputs_, reading());
}

std::optional<FindingPlane> DICOMCanvas::readyPlane() const {
    return varnholt::readyPlane(*workspace_, inputs_, reading(), findingPlane(), shown_);
}

// The order matters: the pane is settled first because the inputs and keys are read from it, then
// the inputs are renewed, and only then are the frame and activity compared with the remembered
// ones.
void DICOMCanvas::refresh() {
    if (const DICOMPaneRef now = workspace_->pane(panelIndex_); now != pane_) {
        pane_ = now;
        watchPane();
    }
    watchActivePane();
    inputs_ = canvasInputs(*workspace_, panelIndex_);

    // Gestures, pointer positions, measurements and contours never outlive what they refer to.
    const bool frameChanged = inputs_.frameKey != lastFrameKey_;
    lastFrameKey_ = inputs_.frameKey;
    // The former activity is saved before it is overwritten, since followToolState needs both the
    // old and the new.
    const bool wasActive = lastActive_;
    lastActive_ = active();
    followToolState(frameChanged, wasActive);

    const QSize imageSize = inputs_.image ? QSize(inputs_.image->width, inputs_.image->height) : QSize(0, 0);
    setAccessibleName(QStringLiteral("Изображение DICOM. %1 на %2. Инструмент %3")
                          .arg(imageSize.width())
                          .arg(imageSize.height())
                          .arg(rawValue(workspace_->tool())));
    // A hidden canvas requests nothing; showEvent makes up for it. An unchanged key means the
    // bitmap is already there or on its way.
    if (isVisible() && pixelKey() != requestedKey_) restartBitmapTask();
    placeFindingControls();
    placeOverview();
    update();
}

void DICOMCanvas::placeOverview() {
    if (!overview_) return;
    const auto& bitmap = shown_.bitmap;
    // The overview needs a bitmap of the current frame and a zoom really above one; 1.0005 still
    // counts as the whole image. The comparison is written negated so that a zoom that is not a
    // number hides it too.
    if (!(pane_->zoom() > 1.001) || !bitmap || reading() || shown_.displayedKey != inputs_.frameKey || !inputs_.image) {
        overview_->hide();
        return;
    }
    const DICOMImage& image = *inputs_.image;
    DICOMOverview overview;
    overview.bitmap = *bitmap;
    overview.viewport = DICOMViewport(panelSize(), physicalSize(image), pane_->rotation());
    overview.rotation = pane_->rotation();
    overview.mirrorX = pane_->flipHorizontal();
    // The pane's flip and the automatic one cancel each other: both set gives no mirroring, just
    // one of them gives mirroring.
    overview.mirrorY = pane_->flipVertical() != automaticVerticalFlip(image);
    overview.zoom = pane_->zoom();
    overview.pan = tools_.pan;
    overview_->present(std::move(overview));
    // Placed from the lower right corner: in a canvas of 800 by 600, an overview of 120 by 90 goes
    // to 670, 472.
    overview_->move(width() - 10 - overview_->width(), height() - 38 - overview_->height());
    overview_->show();
    overview_->raise();
}

void DICOMCanvas::restartBitmapTask() {
    bitmapTask_.cancel();
    bitmapTask_ = {};
    const QString key = pixelKey();
    // Recorded even when nothing is requested below, so that refresh does not come back here for
    // the same key. The end of loading alters the key, because reading is part of it.
    requestedKey_ = key;
    // While the pane loads its next frame the previous bitmap stays; the key changes again
    // when the load ends.
    if (reading() || !inputs_.image) return;
    const platform::TaskHandle task = platform::TaskHandle::make();
    bitmapTask_ = task;
    // The plane and frame key are captured at the time of the request, so they describe the frame
    // the bitmap was made from, whatever is current when it arrives.
    workspace_->rasters().image(
        key, *inputs_.image, pane_->window(), pane_->inverted(), task.token(), this,
        [this, task, key, plane = findingPlane(), frameKey = inputs_.frameKey](std::optional<QImage> bitmap) {
            // The key is compared as well as the task, because the state can have moved on before
            // a refresh had the chance to cancel.
            if (task.cancelled() || pixelKey() != key) return;
            // The bitmap, its plane, its key and the transform it is drawn under change together.
            shown_.bitmap = std::move(bitmap);
            shown_.rasterPlane = plane;
            shown_.displayedKey = frameKey;
            previousTransform_ = transform(panelSize());
            placeOverview();
            update();
        });
}

// The permitted pan depends on widget size, image size, rotation and zoom, so it is worked out
// again when the size may have changed. Without an image the pan is left alone.
void DICOMCanvas::clampPan() {
    if (!inputs_.image) return;
    const DICOMViewport viewport(panelSize(), physicalSize(*inputs_.image), pane_->rotation());
    tools_.pan = viewport.offset(tools_.pan, pane_->zoom());
}

void DICOMCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pan is settled first because the overview is drawn from it. No new bitmap is needed, as
    // the size is not part of the pixel key.
    clampPan();
    placeFindingControls();
    placeOverview();
}

void DICOMCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clampPan();
    // Requested without comparing keys, since hiding cancelled the task and refreshes skipped the
    // bitmap while the canvas was hidden.
    restartBitmapTask();
}

void DICOMCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    bitmapTask_.cancel();
    bitmapTask_ = {};
    // With the key forgotten, the cancelled request cannot pass for one still under way. The shown
    // bitmap is kept and can be painted at once when the canvas returns.
    requestedKey_.clear();
}

void DICOMCanvas::paintEvent(QPaintEvent*) {
    DICOMCanvasScene scene;
    scene.size = panelSize();
    scene.bitmap = shown_.bitmap;
    // The bitmap is out of date while loading, or when it was made for another frame; the scene
    // carries the earlier transform for that case.
    scene.outOfDate = reading() || shown_.displayedKey != inputs_.frameKey;
    scene.previousTransform = previousTransform_;
    scene.transform = transform(scene.size);
    scene.image = inputs_.image;
    scene.showOverlays = workspace_->showOverlays();
    scene.reslice = inputs_.reslice;
    scene.cursor = tools_.cursor;
    const DICOMViewMode mode = workspace_->mode();
    scene.readout = mode != DICOMViewMode::volume;

    if (workspace_->showReferences() && inputs_.reslice) {
        // The clamp keeps the lookup within the three planes: a panel index of 5 takes the last
        // one.
        const DICOMPlane plane = kAllDICOMPlanes[static_cast<size_t>(std::clamp(panelIndex_, 0, 2))];
        const auto own = workspace_->individualCursors().find(plane);
        // A plane's own cursor counts only while synchronization is off and one has been stored
        // for it; otherwise the shared crosshair is used.
        scene.planeCursor = !workspace_->synchronize() && own != workspace_->individualCursors().end()
                                ? own->second
                                : workspace_->crosshair();
    }
    // A line showing where the active image cuts this one makes sense only between two different
    // panes in compare mode. Both must have finished loading and share coordinates, since
    // positions from unrelated coordinate systems cannot be compared.
    if (workspace_->showReferences() && mode == DICOMViewMode::compare && !workspace_->maximized() && !active() &&
        inputs_.image) {
        const DICOMPaneRef activePane = workspace_->pane(workspace_->activePanel());
        const auto activeFrame = activePane->frame();
        const auto ownFrame = pane_->frame();
        const auto activeImage = workspace_->activeImage();
        if (!activePane->loading() && !pane_->loading() && activeFrame && ownFrame && activeImage &&
            DICOMSliceIndex::sharesCoordinates(*activeFrame, *ownFrame))
            scene.referenceLine = DICOMReference::segment(*inputs_.image, *activeImage, scene.transform);
    }
    // The focus is held back until the plane is ready, so that it is not drawn over a bitmap of
    // another plane.
    if (const auto& focus = workspace_->reviewFocus(); focus && inputs_.reslice && readyPlane())
        scene.focus = DICOMCanvasScene::Focus{focus->target, focus->region};

    // The measurement being edited is drawn from its copy in `pending`.
    const auto& drag = tools_.drag;
    // With no edit under way this is -1, which matches no index, so all the stored measurements
    // are drawn.
    const int editing = drag && drag->editing ? drag->editing->annotation : -1;
    const auto& annotations = pane_->measurements().annotations(measurementKey());
    for (int i = 0; i < static_cast<int>(annotations.size()); ++i)
        if (i != editing) scene.annotations.push_back(annotations[static_cast<size_t>(i)]);
    if (inputs_.image)
        scene.pending = pendingPreview(tools_.measurement.pending(), tools_.cursor, *inputs_.image, editing >= 0);

    DICOMFindingsScene& findings = scene.findings;
    findings.readyPlane = readyPlane();
    findings.showOverlays = scene.showOverlays;
    findings.findings = workspace_->findings();
    // Other kinds of review item can be selected too; only a contour is passed on to the findings.
    if (const auto& selected = workspace_->mriReview().selected();
        selected && selected->kind == MRIReviewItemID::Kind::contour)
        findings.selected = selected->contour;
    findings.draft = tools_.finding.draft();
    findings.cursor = tools_.cursor;

    QPainter painter(this);
    paintCanvas(painter, scene);
}

}  // namespace varnholt
