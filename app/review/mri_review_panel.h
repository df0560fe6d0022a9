#pragma once
// The review of the hypotheses of one MRI series: the region picker (a disc or a contour)
// and, for a disc, its gradings; the way to the 3D field, to the label check and to MPR;
// the decision editor of the current item; the count of decisions and the series' summary;
// and the way to draw a new contour. The panel is a view over state it does not own: the
// items and the actions come from its host, the records and the selection from the
// workspace's review session. It never sets the selection itself; it asks the host to
// focus an item.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "workspace/mri_review_item.h"

namespace varnholt {

class MRIReviewSession;

/// What the host does for the panel. `mpr` and `outline` may be empty: the panel then
/// offers neither (the screen without a volume has no MPR and no label check).
struct MRIReviewPanelActions {
    /// Makes the item the current one; the host sets the session's selection to its id.
    std::function<void(const MRIReviewItem&)> focus;
    std::function<void(const MRIReviewItem&)> mpr;
    /// Checks a mask label (disc number + 200) with the item as hypothesis.
    std::function<void(std::uint8_t, const MRIReviewItem&)> outline;
    /// Leaves the review for the drawing of a contour.
    std::function<void()> startContour;
};

class MRIReviewPanel final : public QWidget {
    Q_OBJECT

public:
    /// `session` must outlive the panel.
    MRIReviewPanel(MRIReviewSession& session, MRIReviewPanelActions actions, QWidget* parent = nullptr);

    /// The hypotheses in the host's order; `external`: the field shows a label mask of the
    /// doctor's own, which only changes the notice shown without dataset gradings.
    void setItems(std::vector<MRIReviewItem> items, bool external);
    const std::vector<MRIReviewItem>& items() const { return items_; }

private:
    MRIReviewSession& session_;
    MRIReviewPanelActions actions_;
    std::vector<MRIReviewItem> items_;
    bool external_ = false;
};

}  // namespace varnholt
