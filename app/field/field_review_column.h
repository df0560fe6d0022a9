#pragma once
// What the right column holds while the review is open: the findings review of the
// series. Its items are the stage's (the teaching gradings while no mask of the doctor's
// own is installed, then the workspace's contours) and follow the preparation, the
// installed mask and the workspace's findings. Its actions focus the field on an item,
// leave for MPR at an item, open the label check of a disc and leave for the drawing of a
// contour.
#include <QWidget>

#include <optional>

#include "support/uuid_value.h"

namespace varnholt {

class DICOMWorkspace;
class FieldStage;
class MRIReviewPanel;

class FieldReviewColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 334;

    /// `stage` and `workspace` (the stage's) must outlive the column.
    FieldReviewColumn(FieldStage& stage, DICOMWorkspace& workspace, QWidget* parent = nullptr);

    MRIReviewPanel* panel() const { return panel_; }

private:
    void refresh();
    /// refresh() when the request names another installed mask (or none): the other
    /// changes of the request leave the items alone.
    void followMaskRevision();

    FieldStage& stage_;
    DICOMWorkspace& workspace_;
    MRIReviewPanel* panel_;
    std::optional<UUID> revision_;  ///< the request's mask revision the items were read under
};

}  // namespace varnholt
