#pragma once
// The model of one opened 3D field: its inputs, its render request and view state, the
// operations that switch its modes and focus it, and the three tasks that prepare the
// field once, keep a preview of the plane through its centre and render its surfaces
// 95 ms after the last change of the request. It owns the field source and the scene rig
// for as long as it lives; results come back by value and are used only while the state
// they were made for is unchanged. UI thread only.
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "atlas/atlas_comparison.h"
#include "atlas/atlas_landmark.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "field/field_preparation.h"
#include "field/field_rig.h"
#include "field/field_settings.h"
#include "field/field_snapshot.h"
#include "field/field_stage_state.h"
#include "field/mri_field_source.h"
#include "platform/resource_bundle.h"
#include "platform/tasks/task_handle.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_finding.h"
#include "support/resource_locator.h"
#include "volume/dicom_volume.h"
#include "workspace/mri_review_item.h"

namespace varnholt {

class DICOMWorkspace;

/// Waits before a render; tests replace it to step time by hand.
class FieldDebounce {
public:
    virtual ~FieldDebounce() = default;
    /// Calls `fire` once after `delay` on a monotonic clock, replacing any wait pending.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    /// Drops the pending wait, if any.
    virtual void stop() = 0;
};

/// What the field screen opens the stage with; fixed for the stage's life.
struct FieldStageInputs {
    DICOMWorkspace* workspace = nullptr;  ///< outlives the stage
    DICOMVolume volume;
    DICOMVector initial;  ///< the point the field opens on
    DICOMWindow window;   ///< of the active viewer pane
    bool studyFirst = false;
    std::optional<MRIFinding> finding;     ///< the contour the field was opened on
    std::optional<MRIContourStack> stack;  ///< the lofted stack it was opened on
    bool isMRI = false;                    ///< the active pane's frame has modality "MR"
    std::map<AtlasLandmark, DICOMVector> landmarks;
    bool registerAtlas = false;  ///< place the atlas by the landmarks on opening
    /// Leaves the field for MPR at a patient point.
    std::function<void(DICOMVector)> returnToMPR;
    std::optional<ResourceBundle> resources;
    /// Null: a monotonic timer of the event loop.
    std::shared_ptr<FieldDebounce> debounce;
    /// Null: the core's preparation, preview and render.
    FieldPreparationStep preparation;
    FieldPreviewStep preview;
    FieldRenderStep render;
};

/// The preview of the plane through the centre and where the centre lies in it (fractions).
struct FieldStagePreview {
    QImage image;
    QPointF point;
};

class FieldStage final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRenderDelay{95};
    /// The scene half-width the field radius is mapped onto, metres.
    static constexpr float kSceneHalfWidth = 0.106f;

    explicit FieldStage(FieldStageInputs inputs, QObject* parent = nullptr);
    ~FieldStage() override;

    const FieldStageInputs& inputs() const { return inputs_; }
    /// Starts the preparation (once) and the preview; the screen calls it when it is shown.
    void start();

    // The screen's switches, mirrored in (the screen owns them).
    bool controlsHidden() const { return controlsHidden_; }
    void setControlsHidden(bool hidden);
    bool videoVisible() const { return videoVisible_; }
    void setVideoVisible(bool visible);

    // State
    const FieldSettings& settings() const { return settings_; }
    /// Stores a new request; a change restarts the render wait and a new centre the preview.
    void setSettings(const FieldSettings& settings);
    const FieldPanels& panels() const { return panels_; }
    void setPanels(const FieldPanels& panels);
    const FieldViewState& view() const { return view_; }
    void setView(const FieldViewState& view);
    const FieldDisplayState& display() const { return display_; }
    const FieldNotices& notices() const { return notices_; }
    const std::optional<AtlasComparison>& comparison() const { return comparison_; }
    const std::optional<FieldPreparation>& prep() const { return prep_; }
    const std::optional<FieldPreparation>& original() const { return original_; }
    const std::optional<FieldStagePreview>& preview() const { return preview_; }
    std::uint8_t selectedLabel() const { return selectedLabel_; }
    /// The label picker of the mask section.
    void setSelectedLabel(std::uint8_t label);
    const FieldImport& import() const { return import_; }
    /// The label check shown, if any; the sheet clears it when it closes.
    const std::optional<FieldReviewLabel>& reviewing() const { return reviewing_; }
    void setReviewing(std::optional<FieldReviewLabel> reviewing);
    /// The contour of the stack under inspection in the contour section: 0 … contours − 1.
    int markedIndex() const { return markedIndex_; }
    void setMarkedIndex(int index);
    FieldRig& rig() { return rig_; }
    /// The field source the tasks run on; a call queued on it reports after every report
    /// of the tasks queued before it.
    MRIFieldSource& source() { return *source_; }

    // Derived values
    /// The probe tip in patient mm.
    DICOMVector tip() const;
    bool usingAtlas() const;
    /// What the render is keyed by: the settings once the field is prepared, nothing before.
    std::optional<FieldSettings> request() const;
    /// 130 in the atlas scope, else the radius.
    double rangeRadius() const;
    /// The radius slider's range: 15 … max(radius, 95).
    std::pair<double, double> radiusRange() const;
    /// The bottom bar's hint for the action.
    QString status() const;
    /// The visible layers an MRI scope starts with.
    std::set<FieldLayer> studySelection() const;
    /// The name of the mask label at the probe tip, or nothing.
    std::optional<QString> tipLabel() const;
    /// What the request reconstructs: "МРТ · сигнал без классификации", …
    QString reconstructionCaption() const;
    /// One fraction digit in the current locale and " мм".
    static QString mm(double value);
    /// x / y / z, each with one fraction digit, without the unit.
    static QString coordinates(const DICOMVector& point);

    // The scene
    /// The rig is shown only while the scene holds the render of the current settings.
    bool drawnEnabled() const;
    /// Scene units per field millimetre × 1000: the half-width over the radius shown
    /// (the settings' before any render, 125 mm in atlas display), times the zoom.
    float sceneScale(float halfWidth = kSceneHalfWidth) const;
    /// The model point held at the scene origin, metres in the root's frame: a little
    /// below and behind the centre in atlas display, the centre otherwise.
    FieldVector focusOffset() const;
    /// Places the rig for the current state: the root turned, scaled and moved so that the
    /// focus offset stays at the origin, the probe shown with the tool in the probe
    /// action, the whole field enabled only while drawnEnabled(). The stage calls it after
    /// every step that moves what it reads, so the tree is always placed.
    void updateRig(float halfWidth = kSceneHalfWidth);

    // Modes and focus
    void switchMode(FieldMode mode);
    void applyComparison(const AtlasComparison& comparison);
    void focusStack(const MRIContourStack& stack);
    void focusFinding(const MRIFinding& finding);
    /// Centres the study mode on a point; `lower` gives the lower-disc view.
    void focus(const DICOMVector& point, bool lower);

    // The review of hypotheses and the label check
    /// The dataset's disc gradings while no user mask is installed, then the workspace's
    /// contour items.
    std::vector<MRIReviewItem> reviewItems() const;
    /// A contour: its plane. A disc grading (while the teaching mask is in use and holds
    /// the grading): the disc's label alone, as voxel surfaces, marked as under review.
    /// Then the item becomes the session's selection. A disc above 55 has no label and is
    /// left alone.
    void focusReview(const MRIReviewItem& item);
    /// The study mode on the selected label of `mask`: only that label, at its centre,
    /// 1.1 × its radius within 20 … 2000 mm; nothing when the mask has no such label.
    void focusLabel(const MRISegmentation& mask);
    /// Opens the review column (closing the left one) on the session's selection, else
    /// the contour the field was opened on, else the first item; without items it turns
    /// to the study mode.
    void openReview();
    /// "Гипотезы": present for an MRI series or when the workspace has contours.
    bool reviewOffered() const;
    /// "Гипотезы" is usable once the field is prepared and while no mask file is read.
    bool reviewEnabled() const;
    /// "Гипотезы": closes the review column when it is open, else openReview().
    void toggleReview();
    /// "Слои": the layer list in the right column (toggled when the review is closed).
    void toggleLayers();
    /// The slice the label check opens on: the label's first slice (0 without statistics)
    /// when opened from the mask section, else the slice nearest the hypothesis's target,
    /// kept within −1 … slices.
    int reviewFirstSlice(const FieldReviewLabel& review) const;

    // The layer list
    /// A row's click: a visible layer is hidden; a ninth mask label is refused with the
    /// warning; a mask label shown becomes the selected label and clears the warning.
    void toggleLayer(const FieldLayer& layer);
    /// A visible layer that the render of the current request, now shown, left empty.
    bool layerMissing(const FieldLayer& layer) const;

    // The mask import
    /// "Маска .nii": the importer over the layer list.
    void presentImport();
    /// The importer's outcomes: a file chosen (read at once; a read still running is
    /// cancelled), no file chosen, or the importer failed.
    void importChosen(std::filesystem::path file);
    void importDismissed();
    void importFailed();
    /// The confirmation's buttons: "Это та же серия МРТ" installs the mask read, "Отмена"
    /// (or any other way of closing it) drops it.
    void confirmImport();
    void dismissImport();
    /// Installs a confirmed mask under a new revision, or with none returns to the first
    /// preparation (the teaching mask or none).
    void install(std::optional<MRISegmentation> mask);

    // Toolbar and column commands
    void chooseMode(FieldMode mode);
    void chooseAction(FieldAction action);
    void toggleLeftPanel();
    /// "Сзади": the identity rotation at zoom 1.
    void viewFromBehind();
    /// "К срезу": the view facing the section, untilted.
    void faceSection();
    /// "Вписать": the atlas view at zoom 1.
    void fitView();
    /// The radius slider; clamps the depth and the cursor to the new radius on a change.
    void setRadius(double radius);
    /// The plane picker; applies the plane change rule on a change.
    void setPlane(DICOMPlane plane);
    /// "Центр": depth 0.
    void centerSection();
    /// "Весь объём": no cut, no section, and the rotate action instead of the cut.
    void wholeVolume();
    /// The zoom, clamped to 0.45 … 3.
    void setZoom(double zoom);

    // Gestures of the scene view
    /// A drag moved to `translation` (points, y down) in a view of `size`.
    void drag(QPointF translation, QSizeF size);
    void endDrag();
    /// A pinch reached `magnification` relative to its start.
    void magnify(double magnification);
    void endMagnify();
    /// One wheel step s: the zoom times e^s.
    void wheel(double step);

signals:
    void controlsChanged();  ///< controlsHidden or videoVisible
    void settingsChanged();
    void panelsChanged();
    void viewChanged();
    void displayChanged();
    /// The scene holds a new render result, whether or not the display state changed
    /// with it (a request shown again after another one was asked for).
    void sceneReplaced();
    void noticesChanged();
    void comparisonChanged();
    void prepChanged();
    void previewChanged();
    void selectedLabelChanged();
    void importChanged();
    void reviewingChanged();
    void markedIndexChanged();

private:
    /// Which groups one step changed; announced together once the step stored them all.
    struct Changes {
        bool settings = false, panels = false, view = false, display = false, notices = false;
        bool comparison = false, prep = false, preview = false;
        bool scene = false;  ///< a render result went into the scene
        bool selectedLabel = false, import = false, reviewing = false, markedIndex = false;
    };

    FieldStageEdit edit() const;
    /// Lets one rule edit a copy of the current groups and applies the result.
    template <class Rule>
    void change(Rule&& rule) {
        FieldStageEdit next = edit();
        rule(next);
        apply(std::move(next));
    }
    /// Stores an operation's groups, restarts the tasks whose key moved and announces
    /// every group that changed, in one step.
    void apply(FieldStageEdit next);
    void apply(FieldStageEdit next, Changes changes);
    void store(FieldDisplayState next, Changes& changes);
    void storeError(std::optional<QString> error, Changes& changes);
    void announce(const Changes& changes);
    /// Restarts the preview when the centre moved and the render when the request did.
    void refreshTasks(Changes& changes);
    void restartPreview(Changes& changes);
    void restartRender(Changes& changes);
    /// studySelection() for a request with the mask revision of `settings`.
    std::set<FieldLayer> studySelectionUnder(const FieldSettings& settings) const;
    void storeSelectedLabel(std::uint8_t label, Changes& changes);
    void storeImport(FieldImport next, Changes& changes);

    // The review (field_stage_review.cpp).
    /// focusReview's focus as a rule on `next` (the caller sets the selection); false when
    /// the item is left alone.
    bool focusReview(FieldStageEdit& next, const MRIReviewItem& item, Changes& changes);
    /// openReview's panels and focus as a rule on `next`, with the item focused, if any, as
    /// the step's review selection.
    void openReview(FieldStageEdit& next, Changes& changes);

    // The import (field_stage_import.cpp).
    /// One step of the import: `rule` edits copies of the import, of the groups and of the
    /// changes, which are stored and announced together.
    template <class Rule>
    void changeImport(Rule&& rule);
    void readImport(const std::filesystem::path& file);
    void finishImport(std::shared_ptr<const MRISegmentation> mask, std::optional<QString> warning);
    /// install's rule on `next`: the first preparation again, with `mask` in it if any.
    void install(FieldStageEdit& next, std::optional<MRISegmentation> mask, Changes& changes);

    // The three tasks (field_stage_tasks.cpp).
    void prepare();
    void finishPreparation(FieldPreparation preparation, std::optional<AtlasComparison> comparison,
                           std::optional<QString> warning);
    void render(const platform::TaskHandle& task, const FieldSettings& request);
    void showRender(const platform::TaskHandle& task, const FieldSettings& request, const FieldSnapshot& snapshot);
    void failRender(const platform::TaskHandle& task, std::exception_ptr error);
    void showPreview(const platform::TaskHandle& task, const DICOMVector& center,
                     const std::optional<FieldPreview>& preview);
    ResourceLocator resources() const;

    FieldStageInputs inputs_;
    std::shared_ptr<const MRIContourStack> stack_;  // the input's stack, shared with the renders
    std::shared_ptr<FieldDebounce> debounce_;
    bool controlsHidden_ = false;
    bool videoVisible_ = false;
    FieldSettings settings_;
    FieldPanels panels_;
    FieldViewState view_;
    FieldDisplayState display_;
    FieldNotices notices_;
    std::optional<AtlasComparison> comparison_;
    std::optional<FieldPreparation> prep_;
    std::optional<FieldPreparation> original_;
    std::optional<FieldStagePreview> preview_;
    std::uint8_t selectedLabel_ = kFieldLowestTeachingDisc;
    FieldImport import_;
    std::optional<FieldReviewLabel> reviewing_;
    int markedIndex_ = 0;
    // The tasks: started once by start(); each keyed run cancelled when its key moves.
    bool started_ = false;
    std::optional<DICOMVector> previewKey_;
    std::optional<FieldSettings> renderKey_;
    platform::TaskHandle preparationTask_, previewTask_, renderTask_, importTask_;
    FieldRig rig_;
    std::unique_ptr<MRIFieldSource> source_;  // last: joined first, before the state above goes
};

}  // namespace varnholt
