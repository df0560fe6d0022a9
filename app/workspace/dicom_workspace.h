#pragma once
// The one model of the DICOM viewer screen: the loaded series, the panes and their layout,
// view mode and mouse tools, synchronisation and the MPR crosshair, the volume with its
// reslices and 3D image, cine, the status of openings, the doctor's contours with the
// review session and the 3D field, the two image caches and the handles of its tasks.
//
// Confined to the UI thread. Every observed field is a property with a change signal.
// The fields are held in nine value structs (layout, opening, screen switches, mouse
// tools, volume view, volume state, field, review, cine), each in its own header with its
// transitions; a setter computes the group's new value and `apply` stores it and
// announces the fields that changed, so a write of an equal value announces nothing.
// `series` and `panes` announce every write, and so do the fields whose types have no
// equality (`volume`, `reslices`, `fieldVolume`). The series, the study's identities,
// `busy`, `progress`, `status`, `error`, the tasks, the download and the temporary
// folders are written only by the workspace and its import (a view hides the error with
// `dismissError`). Long work leaves the UI thread through platform/tasks and the two
// caches and comes back to it; results are checked against `studyGeneration`,
// `generation` or the pane's current frame before they are stored.
//
// The members are defined in several files, one job each; each group below names its file.
#include <QObject>
#include <QString>
#include <QUuid>

#include <exception>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/atlas_landmark.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_series.h"
#include "dicom/dicom_vector.h"
#include "platform/tasks/task_handle.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_finding.h"
#include "support/resource_locator.h"
#include "support/uuid_value.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_slice_path.h"
#include "volume/dicom_volume.h"
#include "workspace/dicom_cine_clock.h"
#include "workspace/dicom_build_completion.h"
#include "workspace/dicom_cine_state.h"
#include "workspace/dicom_field_state.h"
#include "workspace/dicom_layout_state.h"
#include "workspace/dicom_mouse_tools.h"
#include "workspace/dicom_opening_state.h"
#include "workspace/dicom_review_state.h"
#include "workspace/dicom_screen_switches.h"
#include "workspace/dicom_volume_state.h"
#include "workspace/dicom_volume_view.h"
#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_pane.h"
#include "workspace/dicom_render_request.h"
#include "workspace/dicom_view_mode.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

class DICOMURLDownload;

class DICOMImportSteps;    // workspace/dicom_workspace_import.cpp
struct DICOMFieldRequest;  // workspace/dicom_workspace_field.cpp
class DICOMPixelCache;
class DICOMRasterCache;
struct DICOMOpenPanelSettings;  // workspace/dicom_open_panel.h
namespace platform {
class MemoryPressureMonitor;
class PowerStateMonitor;
}  // namespace platform

/// The frames a pane may show, lower ..< upper.
struct DICOMFrameRange {
    int lower = 0;
    int upper = 0;
    bool contains(int index) const { return index >= lower && index < upper; }
    friend bool operator==(const DICOMFrameRange&, const DICOMFrameRange&) = default;
};

/// The teaching lesson's series: 26 frames, of which the first two and the last two are
/// not full slices.
inline constexpr int kLessonFrameCount = 26;
inline constexpr DICOMFrameRange kLessonFullFrames{2, 24};

class DICOMWorkspace final : public QObject {
    Q_OBJECT
    // Study content and layout
    Q_PROPERTY(std::vector<DICOMSeries> series READ series WRITE setSeries NOTIFY seriesChanged)
    Q_PROPERTY(std::vector<varnholt::DICOMPaneRef> panes READ panes WRITE setPanes NOTIFY panesChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int lightbox READ lightbox WRITE setLightbox NOTIFY lightboxChanged)
    Q_PROPERTY(int activePanel READ activePanel WRITE setActivePanel NOTIFY activePanelChanged)
    Q_PROPERTY(bool maximized READ maximized WRITE setMaximized NOTIFY maximizedChanged)
    Q_PROPERTY(varnholt::DICOMViewMode mode READ mode WRITE setMode NOTIFY modeChanged)
    // Synchronisation, crosshair, the lesson's slice range
    Q_PROPERTY(bool synchronize READ synchronize WRITE setSynchronize NOTIFY synchronizeChanged)
    Q_PROPERTY(bool demoEdges READ demoEdges WRITE setDemoEdges NOTIFY demoEdgesChanged)
    Q_PROPERTY(bool fullFramesOnly READ fullFramesOnly WRITE setFullFramesOnly NOTIFY fullFramesOnlyChanged)
    Q_PROPERTY(int linkedCount READ linkedCount WRITE setLinkedCount NOTIFY linkedCountChanged)
    // Screen switches and canvas counters
    Q_PROPERTY(bool showReferences READ showReferences WRITE setShowReferences NOTIFY showReferencesChanged)
    Q_PROPERTY(bool showOverlays READ showOverlays WRITE setShowOverlays NOTIFY showOverlaysChanged)
    Q_PROPERTY(bool showSeries READ showSeries WRITE setShowSeries NOTIFY showSeriesChanged)
    Q_PROPERTY(bool showToolbar READ showToolbar WRITE setShowToolbar NOTIFY showToolbarChanged)
    Q_PROPERTY(int undoRevision READ undoRevision WRITE setUndoRevision NOTIFY undoRevisionChanged)
    Q_PROPERTY(bool showInfo READ showInfo WRITE setShowInfo NOTIFY showInfoChanged)
    Q_PROPERTY(bool showTags READ showTags WRITE setShowTags NOTIFY showTagsChanged)
    Q_PROPERTY(bool showImportURL READ showImportURL WRITE setShowImportURL NOTIFY showImportURLChanged)
    Q_PROPERTY(
        int measurementRevision READ measurementRevision WRITE setMeasurementRevision NOTIFY measurementRevisionChanged)
    Q_PROPERTY(int imageRevision READ imageRevision WRITE setImageRevision NOTIFY imageRevisionChanged)
    // Mouse tools
    Q_PROPERTY(varnholt::DICOMMouseTool middleTool READ middleTool WRITE setMiddleTool NOTIFY middleToolChanged)
    Q_PROPERTY(varnholt::DICOMMouseTool measureTool READ measureTool WRITE setMeasureTool NOTIFY measureToolChanged)
    Q_PROPERTY(varnholt::DICOMMouseTool tool READ tool WRITE setTool NOTIFY toolChanged)
    // Study identity
    Q_PROPERTY(QUuid studyGeneration READ studyGeneration WRITE setStudyGeneration NOTIFY studyGenerationChanged)
    // Volume, MPR and 3D
    Q_PROPERTY(DICOMProjection projection READ projection WRITE setProjection NOTIFY projectionChanged)
    Q_PROPERTY(double slab READ slab WRITE setSlab NOTIFY slabChanged)
    Q_PROPERTY(double obliqueYaw READ obliqueYaw WRITE setObliqueYaw NOTIFY obliqueYawChanged)
    Q_PROPERTY(double obliquePitch READ obliquePitch WRITE setObliquePitch NOTIFY obliquePitchChanged)
    Q_PROPERTY(double volumeYaw READ volumeYaw WRITE setVolumeYaw NOTIFY volumeYawChanged)
    Q_PROPERTY(double volumePitch READ volumePitch WRITE setVolumePitch NOTIFY volumePitchChanged)
    Q_PROPERTY(double volumeThreshold READ volumeThreshold WRITE setVolumeThreshold NOTIFY volumeThresholdChanged)
    Q_PROPERTY(double volumeOpacity READ volumeOpacity WRITE setVolumeOpacity NOTIFY volumeOpacityChanged)
    // Opening, status and errors
    Q_PROPERTY(QString remoteURL READ remoteURL WRITE setRemoteURL NOTIFY remoteURLChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(bool hasOpened READ hasOpened WRITE setHasOpened NOTIFY hasOpenedChanged)
    Q_PROPERTY(bool rendering READ rendering WRITE setRendering NOTIFY renderingChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(std::optional<QString> volumeError READ volumeError WRITE setVolumeError NOTIFY volumeErrorChanged)
    Q_PROPERTY(QString sourceLabel READ sourceLabel WRITE setSourceLabel NOTIFY sourceLabelChanged)
    // Findings, review and the 3D field
    Q_PROPERTY(bool fieldReviewRequested READ fieldReviewRequested WRITE setFieldReviewRequested NOTIFY
                   fieldReviewRequestedChanged)
    Q_PROPERTY(bool fieldRegistration READ fieldRegistration WRITE setFieldRegistration NOTIFY fieldRegistrationChanged)
    Q_PROPERTY(bool fieldStudyFirst READ fieldStudyFirst WRITE setFieldStudyFirst NOTIFY fieldStudyFirstChanged)
    Q_PROPERTY(bool showField READ showField WRITE setShowField NOTIFY showFieldChanged)
    Q_PROPERTY(std::optional<QString> fieldError READ fieldError WRITE setFieldError NOTIFY fieldErrorChanged)
    // Cine
    Q_PROPERTY(bool cine READ cine WRITE setCine NOTIFY cineChanged)
    Q_PROPERTY(double cineFPS READ cineFPS WRITE setCineFPS NOTIFY cineFPSChanged)
    // Active pane (display state)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(int rotation READ rotation WRITE setRotation NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(bool flipHorizontal READ flipHorizontal WRITE setFlipHorizontal NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(bool flipVertical READ flipVertical WRITE setFlipVertical NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(int resetRevision READ resetRevision WRITE setResetRevision NOTIFY activePaneDisplayChanged)
    Q_PROPERTY(bool loadingImage READ loadingImage NOTIFY activePaneDisplayChanged)

public:
    /// Shown under the viewer before anything was opened.
    static inline const QString& welcomeStatus = dicomWelcomeStatus;
    /// Budgets of the two caches.
    static constexpr std::int64_t kPixelCacheLimit = 75'497'472;   // 72 MiB
    static constexpr std::int64_t kRasterCacheLimit = 33'554'432;  // 32 MiB

    /// Focus marker shown on the canvas after leaving the 3D field for MPR.
    using MRIReviewFocus = DICOMReviewFocus;

    /// Reads the system's power-saving state (true: render and play less).
    using PowerState = std::function<bool()>;
    /// Builds the volume of a series' frames off the UI thread (DICOMVolume::build unless
    /// a test gives another); throws DICOMError, or Cancelled when stopped.
    using VolumeBuilder = std::function<DICOMVolume(const std::vector<DICOMFrame>& frames, std::stop_token stop)>;
    /// Computes a render off the UI thread (renderImages unless a test gives another).
    using Renderer = std::function<DICOMRenderResult(const DICOMRenderRequest& request, std::stop_token stop)>;
    /// The mounted volumes a user plugs in or ejects.
    using MountedVolumes = std::function<std::vector<std::filesystem::path>()>;
    /// Finds a shipped resource by name and extension ("SPIDER29-DICOM", "zip").
    using ResourceLookup = ResourceLocator;
    /// Shows an open panel without blocking; calls `confirmed` with the chosen locations
    /// in the panel's order, and not at all when the user cancels.
    using OpenPanel = std::function<void(const DICOMOpenPanelSettings& settings,
                                         std::function<void(std::vector<std::filesystem::path>)> confirmed)>;
    /// The end of one run of the import pipeline: the study generation it committed, or
    /// nothing when it failed, was cancelled or did not replace the study.
    using ImportFinished = std::function<void(std::optional<QUuid> committed)>;

    // ---- dicom_workspace.cpp: life cycle, fields, memory pressure, power state ----

    /// A workspace in the default state: one empty pane, 1 x 1, mode 2D, the welcome
    /// status and empty caches.
    DICOMWorkspace();
    /// Deletes the study's temporary folders (a failed removal is ignored).
    ~DICOMWorkspace() override;
    /// Follows the system from now on: its power state (savePower) and its memory pressure
    /// (reactToMemoryPressure). The application calls it once; a workspace made without it
    /// saves no power and never sees pressure.
    void watchSystem();

    /// Stops cine and then empties the pixel cache and the raster cache; panes, the volume
    /// and the images already shown are kept. The memory-pressure monitor calls it.
    void reactToMemoryPressure();
    /// Empties the pixel cache, then the raster cache, on their own threads; `done` runs on
    /// the UI thread afterwards (not at all when the workspace is gone by then).
    void emptyCaches(std::function<void()> done = {});

    /// True while the system saves power: low-power profile on, or running hot. The
    /// platform's power-state monitor keeps the answer; reading it asks the system nothing.
    bool savePower() const;
    void setPowerState(PowerState state);
    /// The removable and external disks a study can be opened from, asked anew at every read.
    std::vector<std::filesystem::path> mountedVolumes() const;
    void setMountedVolumes(MountedVolumes volumes);

    DICOMPixelCache& cache() { return *cache_; }
    DICOMRasterCache& rasters() { return *rasters_; }
    MRIReviewSession& mriReview() { return *mriReview_; }
    const MRIReviewSession& mriReview() const { return *mriReview_; }

    // Study content and layout
    const std::vector<DICOMSeries>& series() const { return series_; }
    const std::vector<DICOMPaneRef>& panes() const { return panes_; }
    void setPanes(std::vector<DICOMPaneRef> panes);  // always announced
    int columns() const { return layout_.columns; }
    void setColumns(int columns);
    int rows() const { return layout_.rows; }
    void setRows(int rows);
    int lightbox() const { return layout_.lightbox; }
    void setLightbox(int side);
    int activePanel() const { return layout_.activePanel; }
    /// A different value stops cine and, in the compare mode, synchronises the other panes
    /// to the new active pane; the same value does nothing.
    void setActivePanel(int index);
    bool maximized() const { return layout_.maximized; }
    void setMaximized(bool maximized);
    DICOMViewMode mode() const { return layout_.mode; }
    void setMode(DICOMViewMode mode);

    // Synchronisation, crosshair and the lesson's slice range
    bool synchronize() const { return layout_.synchronize; }
    void setSynchronize(bool synchronize);
    bool demoEdges() const { return layout_.demoEdges; }
    void setDemoEdges(bool demoEdges);
    bool fullFramesOnly() const { return layout_.fullFramesOnly; }
    /// Stores the flag; switching the lesson to its full slices also moves every pane into
    /// its new frame range and, in MPR, the crosshair and the planes' own cursors into the
    /// full slices, and renders again.
    void setFullFramesOnly(bool fullFramesOnly);
    const std::map<DICOMPlane, DICOMVector>& individualCursors() const { return view_.individualCursors; }
    void setIndividualCursors(std::map<DICOMPlane, DICOMVector> cursors);
    const std::optional<DICOMVector>& referencePoint() const { return view_.referencePoint; }
    void setReferencePoint(std::optional<DICOMVector> point);
    int linkedCount() const { return layout_.linkedCount; }
    void setLinkedCount(int count);
    const DICOMVector& crosshair() const { return view_.crosshair; }
    void setCrosshair(DICOMVector crosshair);

    // Screen switches and canvas counters
    bool showReferences() const { return switches_.showReferences; }
    void setShowReferences(bool show);
    bool showOverlays() const { return switches_.showOverlays; }
    void setShowOverlays(bool show);
    bool showSeries() const { return switches_.showSeries; }
    void setShowSeries(bool show);
    bool showToolbar() const { return switches_.showToolbar; }
    void setShowToolbar(bool show);
    int undoRevision() const { return switches_.undoRevision; }
    void setUndoRevision(int revision);
    bool showInfo() const { return switches_.showInfo; }
    void setShowInfo(bool show);
    bool showTags() const { return switches_.showTags; }
    void setShowTags(bool show);
    bool showImportURL() const { return switches_.showImportURL; }
    void setShowImportURL(bool show);
    int measurementRevision() const { return switches_.measurementRevision; }
    void setMeasurementRevision(int revision);
    int imageRevision() const { return switches_.imageRevision; }
    void setImageRevision(int revision);

    // Mouse tools
    DICOMMouseTool middleTool() const { return tools_.middleTool; }
    void setMiddleTool(DICOMMouseTool tool);
    DICOMMouseTool measureTool() const { return tools_.measureTool; }
    void setMeasureTool(DICOMMouseTool tool);
    DICOMMouseTool tool() const { return tools_.tool; }
    void setTool(DICOMMouseTool tool);

    // Identities: the loaded study and the current volume
    const QUuid& studyGeneration() const { return opening_.studyGeneration; }
    /// Upper-case, no braces: the form carried by drag payloads and raster keys.
    QString studyGenerationText() const;
    const QUuid& generation() const { return generation_; }  // not observed

    // Volume, MPR and 3D
    const std::optional<DICOMVolume>& volume() const { return volume_; }
    void setVolume(std::optional<DICOMVolume> volume);  // always announced
    const std::map<DICOMPlane, DICOMReslice>& reslices() const { return reslices_; }
    void setReslices(std::map<DICOMPlane, DICOMReslice> reslices);  // always announced
    const std::optional<DICOMImage>& volumeImage() const { return volumeState_.volumeImage; }
    void setVolumeImage(std::optional<DICOMImage> image);
    DICOMProjection projection() const { return view_.projection; }
    void setProjection(DICOMProjection projection);
    double slab() const { return view_.slab; }
    void setSlab(double millimetres);
    double obliqueYaw() const { return view_.obliqueYaw; }
    void setObliqueYaw(double degrees);
    double obliquePitch() const { return view_.obliquePitch; }
    void setObliquePitch(double degrees);
    double volumeYaw() const { return view_.volumeYaw; }
    void setVolumeYaw(double radians);
    double volumePitch() const { return view_.volumePitch; }
    void setVolumePitch(double radians);
    double volumeThreshold() const { return view_.volumeThreshold; }
    void setVolumeThreshold(double threshold);
    double volumeOpacity() const { return view_.volumeOpacity; }
    void setVolumeOpacity(double opacity);

    // Opening, status and errors
    const QString& remoteURL() const { return opening_.remoteURL; }
    void setRemoteURL(const QString& url);
    const QString& query() const { return opening_.query; }
    void setQuery(const QString& query);
    bool busy() const { return opening_.busy; }
    bool hasOpened() const { return opening_.hasOpened; }
    void setHasOpened(bool opened);
    bool rendering() const { return volumeState_.rendering; }
    void setRendering(bool rendering);
    double progress() const { return opening_.progress; }
    const QString& status() const { return opening_.status; }
    /// Puts the outcome of a command of another screen that acted on the open study (a
    /// finished sentence) on the status line.
    void reportStatus(const QString& status) { setStatus(status); }
    const std::optional<QString>& error() const { return opening_.error; }
    /// Hides the error shown (the viewer's close button).
    void dismissError();
    /// Shows the failure of a screen command (a finished sentence) in the error line.
    void reportError(const QString& sentence) { setError(sentence); }
    const std::optional<QString>& volumeError() const { return volumeState_.volumeError; }
    void setVolumeError(std::optional<QString> error);
    const QString& sourceLabel() const { return opening_.sourceLabel; }
    void setSourceLabel(const QString& label);

    // Findings, review and the 3D field
    const std::vector<MRIFinding>& findings() const { return review_.findings; }
    void setFindings(std::vector<MRIFinding> findings);
    bool fieldReviewRequested() const { return field_.fieldReviewRequested; }
    void setFieldReviewRequested(bool requested);
    const std::optional<MRIReviewFocus>& reviewFocus() const { return review_.reviewFocus; }
    void setReviewFocus(std::optional<MRIReviewFocus> focus);
    const std::optional<MRIFinding>& selectedFinding() const { return review_.selectedFinding; }
    void setSelectedFinding(std::optional<MRIFinding> finding);
    const std::set<UUID>& groupedIDs() const { return review_.groupedIDs; }
    void setGroupedIDs(std::set<UUID> ids);
    const std::map<UUID, int>& sourceSlices() const { return review_.sourceSlices; }
    void setSourceSlices(std::map<UUID, int> slices);
    const std::optional<MRIContourStack>& fieldStack() const { return field_.fieldStack; }
    void setFieldStack(std::optional<MRIContourStack> stack);
    /// Atlas landmarks per series, keyed by DICOMSeries::id.
    using LandmarkMap = DICOMReviewState::LandmarkMap;
    const std::map<std::string, LandmarkMap>& seriesLandmarks() const { return review_.seriesLandmarks; }
    void setSeriesLandmarks(std::map<std::string, LandmarkMap> landmarks);
    bool fieldRegistration() const { return field_.fieldRegistration; }
    void setFieldRegistration(bool registration);
    bool fieldStudyFirst() const { return field_.fieldStudyFirst; }
    void setFieldStudyFirst(bool studyFirst);
    bool showField() const { return field_.showField; }
    void setShowField(bool show);
    const std::optional<DICOMVolume>& fieldVolume() const { return fieldVolume_; }
    void setFieldVolume(std::optional<DICOMVolume> volume);  // always announced
    const DICOMVector& fieldPoint() const { return field_.fieldPoint; }
    void setFieldPoint(DICOMVector point);
    const std::optional<QString>& fieldError() const { return field_.fieldError; }
    void setFieldError(std::optional<QString> error);

    // Cine
    bool cine() const { return cineState_.cine; }
    void setCine(bool cine);
    double cineFPS() const { return cineState_.cineFPS; }
    void setCineFPS(double framesPerSecond);  // stored exactly as written

    // Running work and the study's resources (not observed; only the workspace and its
    // import write them)
    const platform::TaskHandle& importTask() const { return importTask_; }
    /// Folders and files the loaded study owns; deleted when it is closed or replaced.
    const std::vector<std::filesystem::path>& temporary() const { return temporary_; }

    // ---- dicom_workspace_layout.cpp: panes and layout ----

    /// All panes in the compare mode, else 1.
    int panelCount() const;
    /// In the compare mode the pane at `index` when it exists; otherwise the first pane.
    DICOMPaneRef pane(int index) const;
    /// The series shown by the first pane, when it is still loaded.
    std::optional<DICOMSeries> selected() const;
    /// Makes the pane active and toggles `maximized` (compare, MPR) or `showSeries` (2D, 3D).
    void maximize(int index);
    /// Shows a rows x columns comparison grid (each 1...4, only with a study loaded); 1 x 1
    /// returns to 2D.
    void layout(int rows, int columns);
    /// Closes one pane of the comparison grid.
    void closePane(int index);

    // ---- dicom_workspace_modes.cpp: view modes and the volume state ----

    /// The frames a pane may show: 2..<24 for a 26-frame pane of the lesson while
    /// `demoEdges` and `fullFramesOnly` are set, else all of them.
    DICOMFrameRange frameRange(const DICOMPane& pane) const;
    void chooseMode(DICOMViewMode mode);
    /// Drops the volume and everything derived from it and draws a new `generation`.
    void resetVolume();
    /// The line along which an MPR plane moves through the volume (none without a volume).
    std::optional<DICOMSlicePath> slicePath(DICOMPlane plane) const;
    /// Makes the plane active and moves its point to that fraction of its slice path.
    void movePlane(DICOMPlane plane, double fraction);
    /// Closes the 3D field and drops everything it held.
    void closeField();

    // ---- dicom_workspace_field.cpp: the 3D field, opened and left ----

    /// Shows the 3D field of the active series: at a finding, at the grouped lesion
    /// (lofted from at least two contours of an MR series) or at the current point.
    /// With a volume already installed in MPR or 3D the field is complete at once;
    /// otherwise a field task chooses a volume (waiting for a running build, or building
    /// one of its own), lofts the lesion and hands both over, or sets `fieldError`.
    void openField(bool study, std::optional<MRIFinding> finding, bool registration, bool grouped, bool review);
    /// Leaves the field for MPR at `point` (the field's volume becomes the MPR volume),
    /// focused on the review item when one is given.
    void fieldToMPR(DICOMVector point, std::optional<MRIReviewItem> item);
    /// Leaves the field to outline a new contour on a single MPR slice.
    void beginReviewContour();

    // ---- dicom_workspace_sync.cpp: synchronisation, crosshair and landmarks ----

    /// The point an MPR plane is placed at: its own cursor while unsynchronised and one is
    /// held, else the crosshair.
    DICOMVector cursor(DICOMPlane plane) const;
    /// With a volume loaded: the point held inside the volume's box and the lesson's full
    /// slices becomes the crosshair (in MPR while unsynchronised: the active plane's own
    /// cursor), and a new image is asked for. Nothing without a volume.
    void moveCrosshair(DICOMVector point);
    /// Switches synchronisation. In MPR switching off gives every plane the active plane's
    /// point and switching on folds it back into the crosshair (and renders); switching on
    /// links and unparks every pane; the comparison panes are synchronised in any case.
    void enableSync(bool on);
    /// Clears the previous synchronisation; then, in the compare mode with synchronisation
    /// on and a linked, unparked active pane whose frame has a plane geometry and a slice
    /// index, the reference point follows the active slice and every other linked,
    /// unparked pane with a slice index moves to its slice at that point: a parallel
    /// series to its nearest slice, a crossing series to the slice that holds the point.
    void syncOther();
    /// Whether the pane at `index` and the active pane show frames of one patient frame of
    /// reference.
    bool sharesCoordinates(int index) const;
    /// The atlas landmarks of the active pane's series (empty without a series or marks).
    LandmarkMap landmarks() const;
    /// Marks the landmark at the active plane's cursor, for the active pane's series. Only
    /// on a single-slice MPR plane already drawn, with the field closed, and where the
    /// volume has data at that point; otherwise the error asks for such a point.
    void markLandmark(AtlasLandmark landmark);
    /// Forgets the landmark of the active pane's series (nothing when it has none).
    void forgetLandmark(AtlasLandmark landmark);

    // ---- dicom_workspace_findings.cpp: the doctor's contours ----

    /// The findings of the active pane's series, in the order they were added; none when
    /// that pane shows no series.
    std::vector<MRIFinding> activeFindings() const;
    /// The active findings in the lesion group, in the same order.
    std::vector<MRIFinding> groupedFindings() const;
    /// The active findings as review items, numbered from 1.
    std::vector<MRIReviewItem> reviewContours() const;
    /// Stores a closed contour of the active pane's series (patient positions) and reports
    /// its area on the status line; true when stored. Refuses without a word when the
    /// active pane shows another series, while an import runs or the 3D field is shown;
    /// refuses through `error` at the study's 128th contour or when the vertices do not
    /// make a contour. A contour drawn in 2D or in the comparison remembers its frame.
    bool addFinding(const std::vector<DICOMVector>& points, const std::string& seriesID);
    /// Deletes a finding and everything that refers to it: its review record, a focus on
    /// any contour, its place in the group, its source slice, and the 3D field when that
    /// was opened on it or lofted from it.
    void removeFinding(const UUID& id);
    /// Puts an active finding drawn on a source slice into the lesion group, or takes it
    /// out; nothing for any other finding or while the 3D field is shown.
    void group(const MRIFinding& finding, bool include);
    /// Takes the active series' findings out of the group; other series keep theirs.
    void clearGroup();

    // ---- dicom_workspace_rendering.cpp: the volume build and the MPR and 3D renders ----

    /// Builds the volume of the first pane's series in the background and installs it
    /// while its `generation` is current; an installed volume is only rendered again.
    void prepareVolume();
    /// Asks for a new MPR or 3D image of the current settings: after a quiet period, in
    /// the background, installed while `generation` is current (nothing without a volume).
    /// A frame of a 3D view being `turning` is the faster kind (DICOMRenderRequest).
    void render(bool turning = false);
    void setVolumeBuilder(VolumeBuilder builder);
    void setRenderer(Renderer renderer);
    /// The clock the render's quiet period sleeps on (precise QTimers unless a test gives another).
    void setRenderClock(DICOMCineClock clock);

    // ---- dicom_workspace_tools.cpp: mouse tools ----

    /// Gives `tool` to mouse button `button` (2: middle, any other: primary); a measurement
    /// tool also becomes `measureTool`.
    void assign(DICOMMouseTool tool, int button);
    /// The buttons that currently use `tool`.
    std::set<int> mouseButtons(DICOMMouseTool tool) const;

    // ---- dicom_workspace_display.cpp: display state of the active pane ----

    double zoom() const;
    void setZoom(double zoom);
    int rotation() const;
    void setRotation(int degrees);
    bool inverted() const;
    void setInverted(bool inverted);
    bool flipHorizontal() const;
    void setFlipHorizontal(bool flip);
    bool flipVertical() const;
    void setFlipVertical(bool flip);
    int resetRevision() const;
    void setResetRevision(int revision);
    bool loadingImage() const;
    /// The toolbar's quarter turns.
    void turnRight();
    void turnLeft();
    /// Sets the active pane's window from a preset: "auto", "dicom", "soft", "bone",
    /// "brain" or "lung"; nothing without an image or for another name. Re-renders in 3D.
    void applyWindow(const QString& preset);
    /// Zoom 1, rotation 0, no flips, no inversion, `resetRevision` + 1 on the active pane.
    void resetView();
    /// The image of the active view: the 3D image, the active plane's reslice, or the
    /// active pane's image.
    std::optional<DICOMImage> activeImage() const;
    /// The canvas commands carried by counters.
    void clearMeasurements();
    void undoMeasurement();

    // ---- dicom_workspace_loading.cpp: pane image loading ----

    /// Starts loading the pane's current frame (nothing without one).
    void load(const DICOMPaneRef& pane);
    /// The point moved along the volume's slice axis into the lesson's full slices.
    DICOMVector withinCoverage(DICOMVector point) const;

    // ---- dicom_workspace_navigation.cpp: frame navigation and cine ----

    void setActiveFrame(int index);
    void stepActive(int step);
    void stepSeries(int step);
    void toggleCine();
    void stopCine();
    /// Stops cine and empties both caches.
    void pausePlayback();
    /// The clock the cine loop sleeps on (a precise QTimer unless a test gives another).
    void setCineClock(DICOMCineClock clock);

    // ---- dicom_workspace_selection.cpp: selection, filter, drag and drop ----

    void selectForPanel(const std::string& seriesID, std::optional<int> panel, std::optional<int> frame);
    /// Shows the series in the second pane of the comparison at its middle slice: switches
    /// to the comparison (one row, two columns) unless it is shown, leaves the maximised
    /// view and makes the second pane active.
    void openSecond(const std::string& seriesID);
    QString dragToken(const std::string& seriesID, std::optional<int> frame) const;
    bool acceptDrop(const QString& payload, int panel);
    std::vector<std::string> studies() const;
    std::vector<DICOMSeries> filteredSeries() const;
    std::optional<DICOMSeries> activeSeries() const;

    // ---- dicom_workspace_import.cpp: the import pipeline ----

    /// Imports `locations`; `temporaryDirectory` is owned by this import (deleted unless it
    /// commits). Every failure ends in `status` and `error`.
    void importFiles(std::vector<std::filesystem::path> locations,
                     std::optional<std::filesystem::path> temporaryDirectory,
                     std::optional<std::string> expectedStudyUID, std::optional<std::string> expectedSeriesUID,
                     ImportFinished finished = {});
    /// Progress of the header scan.
    void reportScan(int done, int total);
    /// Back to one empty pane and everything hanging on the panes reset.
    void resetPanels();
    /// Opens a study restored into `directory` (owned by the import from then on).
    void openRestored(const std::filesystem::path& directory, std::optional<std::string> preferredSeriesUID,
                      ImportFinished finished = {});

    // ---- dicom_workspace_download.cpp: a study downloaded into the viewer ----

    /// Downloads the study at the trimmed `remoteURL` into a new folder of the scratch
    /// folder and imports it; with expected UIDs the import refuses objects of another
    /// study or series. Nothing while busy; a link the URL policy refuses only sets the
    /// error.
    void downloadURL(std::optional<std::string> expectedStudyUID, std::optional<std::string> expectedSeriesUID);
    /// The transfer of a study download (DICOMURLDownload::fetch unless a test gives
    /// another); runs on a worker thread.
    using StudyFetch =
        std::function<void(DICOMURLDownload& download, const std::string& url, const std::filesystem::path& target,
                           const std::function<void(std::int64_t, std::int64_t)>& progress, std::stop_token stop)>;
    void setStudyFetch(StudyFetch fetch);

    // ---- dicom_workspace_open.cpp: opening and clearing ----

    void open(std::vector<std::filesystem::path> locations);
    void chooseFiles(bool directory, bool volumes);
    void setOpenPanel(OpenPanel panel);
    void openLesson();
    void setResourceLookup(ResourceLookup lookup);
    /// Takes over files the cabinet downloaded into `folder`; `answer` gets the new study
    /// generation when this import replaced the study, else nothing. `caller` stopping
    /// cancels the import when it has not committed.
    void openCabinetFiles(std::vector<std::filesystem::path> files, std::filesystem::path folder,
                          std::function<void(std::optional<QUuid>)> answer, std::stop_token caller = {});
    void cancel();
    /// Closes the study and returns the workspace to its empty state.
    void clear();

signals:
    void seriesChanged();
    void panesChanged();
    void columnsChanged();
    void rowsChanged();
    void lightboxChanged();
    void activePanelChanged();
    void maximizedChanged();
    void modeChanged();
    void synchronizeChanged();
    void demoEdgesChanged();
    void fullFramesOnlyChanged();
    void individualCursorsChanged();
    void referencePointChanged();
    void linkedCountChanged();
    void crosshairChanged();
    void showReferencesChanged();
    void showOverlaysChanged();
    void showSeriesChanged();
    void showToolbarChanged();
    void undoRevisionChanged();
    void showInfoChanged();
    void showTagsChanged();
    void showImportURLChanged();
    void measurementRevisionChanged();
    void imageRevisionChanged();
    void middleToolChanged();
    void measureToolChanged();
    void toolChanged();
    void studyGenerationChanged();
    void volumeChanged();
    void reslicesChanged();
    void volumeImageChanged();
    void projectionChanged();
    void slabChanged();
    void obliqueYawChanged();
    void obliquePitchChanged();
    void volumeYawChanged();
    void volumePitchChanged();
    void volumeThresholdChanged();
    void volumeOpacityChanged();
    void remoteURLChanged();
    void queryChanged();
    void busyChanged();
    void hasOpenedChanged();
    void renderingChanged();
    void progressChanged();
    void statusChanged();
    void errorChanged();
    void volumeErrorChanged();
    void sourceLabelChanged();
    void findingsChanged();
    void fieldReviewRequestedChanged();
    void reviewFocusChanged();
    void selectedFindingChanged();
    void groupedIDsChanged();
    void sourceSlicesChanged();
    void fieldStackChanged();
    void seriesLandmarksChanged();
    void fieldRegistrationChanged();
    void fieldStudyFirstChanged();
    void showFieldChanged();
    void fieldVolumeChanged();
    void fieldPointChanged();
    void fieldErrorChanged();
    void cineChanged();
    void cineFPSChanged();
    /// A display field of the active pane, or which pane is active, changed.
    void activePaneDisplayChanged();

private:
    /// The steps of the import pipeline (dicom_workspace_import.cpp): the one writer of
    /// the study's series, identity, temporary folders and download besides the workspace.
    friend class DICOMImportSteps;
    /// Test-only: fixtures that need a loaded series list, a busy screen or an error
    /// without running an import (tests/app/workspace/dicom_workspace_test_seam.h).
    friend struct DICOMWorkspaceTestSeam;

    // Written only by the workspace and its import: the study, its identities, the
    // opening's progress and outcome.
    void setSeries(std::vector<DICOMSeries> series);  // always announced
    void setStudyGeneration(const QUuid& generation);
    void setGeneration(const QUuid& generation) { generation_ = generation; }
    void setBusy(bool busy);
    void setProgress(double progress);
    void setStatus(const QString& status);
    void setError(std::optional<QString> error);

    /// Store a group's new value and announce each of its fields that changed, in the
    /// order of the group's declaration (dicom_workspace_apply.cpp). A new active pane or
    /// mode also re-wires the active pane's display signals.
    void apply(DICOMLayoutState next);
    void apply(DICOMOpeningState next);
    void apply(DICOMScreenSwitches next);
    void apply(DICOMMouseTools next);
    void apply(DICOMVolumeView next);
    void apply(DICOMVolumeState next);
    void apply(DICOMFieldState next);
    void apply(DICOMReviewState next);
    void apply(DICOMCineState next);
    /// Follows the active pane's display signals (panes and activePanel changes re-wire it).
    void watchActivePane();
    /// Empties the lesion group, the contours, the findings and the landmarks and announces
    /// each of them once, even when it was empty.
    void clearReview();
    /// True while only the lesson's full slices may be shown.
    bool lessonEdgesHidden() const { return varnholt::lessonEdgesHidden(layout_); }
    /// The volume builder of the tests, or the core's.
    VolumeBuilder volumeBuilder() const;
    /// The steps of one field task (dicom_workspace_field.cpp).
    void runFieldTask(std::shared_ptr<const DICOMFieldRequest> request);
    void loftField(std::shared_ptr<const DICOMFieldRequest> request, DICOMVolume volume);
    void finishField(const DICOMFieldRequest& request, DICOMVolume volume, std::optional<MRIContourStack> stack);
    void failField(const DICOMFieldRequest& request, std::exception_ptr error);
    /// Installs a finished build or render (dicom_workspace_rendering.cpp).
    void installVolume(DICOMVolume volume);
    void installRender(DICOMRenderResult result);

    // The observed state, one value per group; every write goes through `apply`.
    DICOMLayoutState layout_;
    DICOMOpeningState opening_;
    DICOMScreenSwitches switches_;
    DICOMMouseTools tools_;
    DICOMVolumeView view_;
    DICOMVolumeState volumeState_;
    DICOMFieldState field_;
    DICOMReviewState review_;
    DICOMCineState cineState_;
    // Announced at every write: the series, the panes, and the values without equality.
    std::vector<DICOMSeries> series_;
    std::vector<DICOMPaneRef> panes_;
    // The measurements of the grid cells a smaller grid cut off, by cell; a larger grid
    // hands them to the cells it adds in their place. Kept until the panels are reset.
    std::vector<DICOMMeasurements> cutOffMeasurements_;
    std::optional<DICOMVolume> volume_;
    std::map<DICOMPlane, DICOMReslice> reslices_;
    std::optional<DICOMVolume> fieldVolume_;
    std::unique_ptr<MRIReviewSession> mriReview_;
    std::unique_ptr<DICOMPixelCache> cache_;
    std::unique_ptr<DICOMRasterCache> rasters_;
    std::unique_ptr<platform::MemoryPressureMonitor> memoryPressure_;
    std::unique_ptr<platform::PowerStateMonitor> powerMonitor_;
    QUuid generation_;
    platform::TaskHandle fieldTask_, importTask_, volumeTask_, renderTask_, cineTask_;
    /// The running study download; shared with the worker that runs it.
    std::shared_ptr<DICOMURLDownload> download_;
    std::vector<std::filesystem::path> temporary_;

    // Hooks: where this workspace reads the world (replaced by tests).
    PowerState powerState_;
    MountedVolumes mountedVolumes_;
    ResourceLookup resourceLookup_;
    OpenPanel openPanel_;
    StudyFetch studyFetch_;
    DICOMCineClock cineClock_;
    DICOMCineClock renderClock_;
    VolumeBuilder volumeBuilder_;
    /// The end of the running (or last) volume build, for a field task that waits for it.
    std::shared_ptr<DICOMBuildCompletion> volumeBuild_;
    Renderer renderer_;
    QMetaObject::Connection activePaneWatch_[7];
};

}  // namespace varnholt
