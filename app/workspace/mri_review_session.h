#pragma once
// The findings-review session of the DICOM workspace: the doctor's record per review item
// and the item selected in the review panel. The workspace owns one for its whole life and
// empties it whenever its panes are reset.
// Only records that differ from the default record are stored; an item without an entry
// has the default record (pending, a free description, empty texts).
#include <QObject>

#include <map>
#include <optional>

#include "support/uuid_value.h"
#include "workspace/mri_review_item_id.h"
#include "workspace/mri_review_record.h"

namespace varnholt {

class MRIReviewSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<MRIReviewItemID> selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    MRIReviewSession() = default;

    /// The stored record, or the default record when there is none.
    MRIReviewRecord record(const MRIReviewItemID& item) const;
    /// Stores the record under the item; the default record removes the entry instead.
    /// Every write announces recordsChanged.
    void setRecord(const MRIReviewItemID& item, const MRIReviewRecord& record);
    /// True when the item holds a record other than the default one.
    bool hasRecord(const MRIReviewItemID& item) const { return records_.contains(item); }
    /// True when no item holds a record other than the default one.
    bool empty() const { return records_.empty(); }

    const std::optional<MRIReviewItemID>& selected() const { return selected_; }
    void setSelected(std::optional<MRIReviewItemID> item);

    /// Drops every record (always announced), then the selection.
    void clear();
    /// Drops the record of that contour (always announced, even when there was none) and,
    /// when it is the selected item, the selection.
    void removeContour(const UUID& finding);

signals:
    void selectedChanged();
    void recordsChanged();

private:
    std::map<MRIReviewItemID, MRIReviewRecord> records_;
    std::optional<MRIReviewItemID> selected_;
};

}  // namespace varnholt
