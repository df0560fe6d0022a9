#pragma once
// The findings-review session of the DICOM workspace: the doctor's records per review
// item and the item selected in the review panel.
// Minimal form: it knows which items hold a record and the selection, with the two
// operations the workspace needs (empty it, forget a deleted contour); the record
// contents and the review panel's operations arrive with the findings review.
#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "support/uuid_value.h"

namespace varnholt {

/// Identity of a review item: a teaching-dataset disc observation or a contour.
struct MRIReviewItemID {
    enum class Kind { disc, contour };
    Kind kind = Kind::contour;
    std::string observation;  // the observation's identifier, for a disc
    UUID contour;             // the finding's id, for a contour

    static MRIReviewItemID forContour(const UUID& finding) { return {Kind::contour, {}, finding}; }
    static MRIReviewItemID forDisc(std::string observation) { return {Kind::disc, std::move(observation), {}}; }

    friend bool operator==(const MRIReviewItemID&, const MRIReviewItemID&) = default;
};

class MRIReviewSession final : public QObject {
    Q_OBJECT

public:
    MRIReviewSession() = default;

    const std::optional<MRIReviewItemID>& selected() const { return selected_; }
    void setSelected(std::optional<MRIReviewItemID> item);

    /// True when the doctor has recorded something for that item.
    bool hasRecord(const MRIReviewItemID& item) const;
    /// Notes that the item holds a record (the record itself is not kept yet).
    void markRecorded(const MRIReviewItemID& item);
    bool empty() const { return recorded_.empty(); }

    /// Drops every record and the selection.
    void clear();
    /// Drops the record of that contour and, when it is the selected item, the selection.
    void removeContour(const UUID& finding);

signals:
    void selectedChanged();
    void recordsChanged();

private:
    std::vector<MRIReviewItemID> recorded_;
    std::optional<MRIReviewItemID> selected_;
};

}  // namespace varnholt
