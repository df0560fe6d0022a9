#pragma once
// The doctor's record for one findings-review item: the decision, the structured wording
// of a contour with free text added to it, a corrected wording and a note. Records live in
// memory only (the review session); nothing here is saved. Edits of a wording part go
// through the setters below (which reset the decision), not through the fields.
#include <QString>

#include "reconstruction/mri_disc_description.h"
#include "workspace/mri_review_decision.h"
#include "workspace/mri_review_item.h"

namespace varnholt {

struct MRIReviewRecord {
    using Decision = MRIReviewDecision;

    Decision decision = Decision::pending;
    MRIDiscDescription disc;  // the structured wording of a contour
    QString manual;           // free text added to a contour's wording
    QString correction;       // the corrected wording, for a corrected decision
    QString note;             // the doctor's note

    /// Each stores one part of the wording; a value other than the one held sets the
    /// decision back to pending, as the decision was taken on the wording before the edit.
    void setDisc(MRIDiscDescription value);
    void setManual(QString value);
    void setCorrection(QString value);
    void setNote(QString value);

    /// The wording the decision confirms or rejects: a disc's dataset title unchanged; for
    /// a contour the disc summary and the trimmed free text, those not empty, joined with
    /// " · " (the empty text when both are empty).
    QString proposal(const MRIReviewItem& item) const;
    /// Whether the decision may be recorded. Nothing can be decided without a proposal,
    /// and pending is never "decided". A confirmation or rejection needs an empty
    /// correction; a correction needs wording other than the proposal and a note.
    bool canDecide(Decision decision, const MRIReviewItem& item) const;

    friend bool operator==(const MRIReviewRecord&, const MRIReviewRecord&) = default;
};

}  // namespace varnholt
