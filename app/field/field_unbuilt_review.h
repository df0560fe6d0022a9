#pragma once
// What the field screen shows when the field was opened for the review of findings but its
// volume could not be built: "Объём не собран", the reason in orange and, beneath, the
// review of the series' contours, in a column at most 480 points wide that scrolls. The
// review has no way to MPR and no label check here (there is no field to check against);
// choosing an item selects it in the workspace's review session.
#include <QScrollArea>

class QLabel;

namespace varnholt {

class DICOMWorkspace;
class MRIReviewPanel;
class SymbolLabel;

class FieldUnbuiltReview final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 480;

    /// `workspace` must outlive the view.
    explicit FieldUnbuiltReview(DICOMWorkspace& workspace, QWidget* parent = nullptr);

    void setReason(const QString& reason);
    SymbolLabel* title() const { return title_; }
    QLabel* reason() const { return reason_; }
    MRIReviewPanel* panel() const { return panel_; }

private:
    void refreshItems();

    DICOMWorkspace& workspace_;
    SymbolLabel* title_;
    QLabel* reason_;
    MRIReviewPanel* panel_;
};

}  // namespace varnholt
