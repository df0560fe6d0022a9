#pragma once
// The view state of the field stage in small value groups, each announced by its own
// signal when an apply changes it, and the one value the stage's operations edit.
#include <QPointF>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "field/field_layer.h"
#include "field/field_mode.h"
#include "field/field_settings.h"
#include "field/field_vector.h"
#include "reconstruction/mri_segmentation.h"
#include "simulator/surgical_tool.h"
#include "workspace/mri_review_item.h"

namespace varnholt {

/// The initial atlas view, R_x(−0.08) · R_y(−0.22).
inline constexpr FieldQuaternion kFieldAtlasView{-0.03974764f, -0.10969049f, 0.00438996f, 0.99316102f};
/// The zoom range of the slider, the pinch and the wheel.
inline constexpr double kFieldMinimumZoom = 0.45;
inline constexpr double kFieldMaximumZoom = 3.0;
/// The label of the teaching mask's lowest disc, selected while no mask of the doctor's is
/// installed; the next disc's label follows it.
inline constexpr std::uint8_t kFieldLowestTeachingDisc = 201;

/// Which columns are shown.
struct FieldPanels {
    bool leftPanel = false;
    bool rightPanel = false;
    bool reviewOpen = false;
    bool atlasOpen = true;  ///< the atlas group of the layer list is expanded
    friend bool operator==(const FieldPanels&, const FieldPanels&) = default;
};

/// How the scene is looked at and what a drag does.
struct FieldViewState {
    SurgicalTool tool = SurgicalTool::probe;
    FieldAction action = FieldAction::rotate;
    FieldQuaternion rotation = kFieldAtlasView;
    double zoom = 1;
    std::optional<double> zoomOrigin;  ///< the zoom when the pinch in progress began
    QPointF lastTranslation;           ///< of the drag in progress, points
    FieldVector cursor;                ///< probe offset from the centre, field mm
    friend bool operator==(const FieldViewState&, const FieldViewState&) = default;
};

/// What the scene shows and the field's error line.
struct FieldDisplayState {
    std::optional<FieldSettings> displayed;  ///< the request whose result is in the scene
    std::set<FieldLayer> visibleParts;       ///< the layers of that result
    std::optional<QString> error;
    friend bool operator==(const FieldDisplayState&, const FieldDisplayState&) = default;
};

/// Warnings of the layer list: the registration's and the mask import's.
struct FieldNotices {
    std::optional<QString> registrationWarning;
    std::optional<QString> importWarning;
    friend bool operator==(const FieldNotices&, const FieldNotices&) = default;
};

/// The label check the stage presents: the label, which is also its identity (another
/// label replaces the sheet), and the review item it was opened from, if any.
struct FieldReviewLabel {
    std::uint8_t id = 0;
    std::optional<MRIReviewItem> hypothesis;  ///< none when opened from the mask section
    friend bool operator==(const FieldReviewLabel&, const FieldReviewLabel&) = default;
};

/// The import of a label mask file: the importer shown, the file being read (rendering
/// pauses meanwhile) and the mask read and waiting for the doctor's confirmation.
struct FieldImport {
    bool presented = false;
    std::optional<std::filesystem::path> reading;
    std::shared_ptr<const MRISegmentation> pending;  ///< compared by identity
    friend bool operator==(const FieldImport&, const FieldImport&) = default;
};

/// The groups an operation of the stage may change. An operation edits one copy of the
/// current groups and the stage stores it in one step, so a chain of rules (a focus that
/// switches the mode, then moves the centre) reaches the render as one request.
struct FieldStageEdit {
    FieldSettings settings;
    FieldPanels panels;
    FieldViewState view;
    FieldNotices notices;
    /// The review item that becomes the session's selection in this step, stored with the
    /// groups and before any of them is announced; none leaves the selection as it is.
    std::optional<MRIReviewItem::ID> reviewSelection;
};

}  // namespace varnholt
