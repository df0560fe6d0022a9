#pragma once
// The decisions taken on the hypotheses of one series: how many are reviewed, how many
// items stand at each decision, and the folding list of the reviewed items, each a row
// that makes its item the current one. It shows what it is given and keeps only whether
// the list is unfolded.
#include <QWidget>

#include <functional>
#include <vector>

#include "workspace/mri_review_decision.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_record.h"

class QLabel;

namespace varnholt {

class CorvasseNavigationButton;
class DisclosureGroup;
class MRIReviewSession;
class SymbolLabel;

/// One row of the list: its button and the lines it shows; a line the item has not is null.
struct MRIReviewSummaryRow {
    CorvasseNavigationButton* button = nullptr;
    SymbolLabel* heading = nullptr;  ///< region · decision
    QLabel* proposal = nullptr;      ///< struck through unless confirmed
    QLabel* correction = nullptr;    ///< bold, for a corrected item
    QLabel* measurements = nullptr;  ///< a contour's size
    QLabel* note = nullptr;
};

class MRIReviewSummary final : public QWidget {
    Q_OBJECT

public:
    explicit MRIReviewSummary(std::function<void(const MRIReviewItem&)> focus, QWidget* parent = nullptr);

    /// Shows the decisions the session holds for these items; records of other items are
    /// left out.
    void showDecisions(const std::vector<MRIReviewItem>& items, const MRIReviewSession& session);

    QLabel* reviewedCount() const { return reviewed_; }
    SymbolLabel* decisionCount(MRIReviewDecision decision) const;
    DisclosureGroup* group() const { return group_; }
    const std::vector<MRIReviewSummaryRow>& rows() const { return rows_; }

private:
    struct Reviewed {
        MRIReviewItem item;
        MRIReviewRecord record;
        friend bool operator==(const Reviewed&, const Reviewed&) = default;
    };

    void showRows(std::vector<Reviewed> reviewed);
    MRIReviewSummaryRow makeRow(const Reviewed& entry);

    std::function<void(const MRIReviewItem&)> focus_;
    QLabel* reviewed_;
    std::vector<SymbolLabel*> counts_;  // in the order of the decisions
    DisclosureGroup* group_;
    std::vector<Reviewed> shown_;
    std::vector<MRIReviewSummaryRow> rows_;
    std::vector<QWidget*> dividers_;
};

}  // namespace varnholt
