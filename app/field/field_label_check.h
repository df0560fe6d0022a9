#pragma once
// Presents the label check over the field: while the stage is reviewing a label and its
// preparation holds a mask, the sheet of that label, window-modal over `host`, on the
// stage's volume and window, opening on the stage's first slice for it. "В MPR" leaves the
// field at the sheet's point with the hypothesis the check was opened from. However the
// sheet closes, the stage stops reviewing; another label or another mask replaces the
// sheet shown. A label asked for while the preparation holds no mask is dropped at once.
#include <QObject>
#include <QPointer>

#include <optional>

#include "field/field_mask_identity.h"
#include "field/field_stage_state.h"
#include "review/mri_mask_review.h"

class QWidget;

namespace varnholt {

class FieldStage;

class FieldLabelCheck final : public QObject {
    Q_OBJECT

public:
    /// `stage` must outlive the check, which lives as long as `host`.
    FieldLabelCheck(FieldStage& stage, QWidget* host);

    /// The sheet shown, or null.
    MRIMaskReview* sheet() const { return sheet_; }

private:
    void refresh();
    void close();
    void leaveForMPR(const DICOMVector& point, const std::optional<MRIReviewItem>& hypothesis);

    FieldStage& stage_;
    QWidget* host_;
    QPointer<MRIMaskReview> sheet_;
    /// What the sheet was made for: the label and the mask it checks.
    struct Shown {
        FieldReviewLabel review;
        FieldMaskIdentity mask;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> shown_;
};

}  // namespace varnholt
