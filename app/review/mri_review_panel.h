#pragma once
// The review of the hypotheses of one MRI series: the region picker (a disc or a contour)
// and, for a disc, its gradings; the way to the 3D field, to the label check and to MPR;
// the decision editor of the current item; the count of decisions and the series' summary;
// and the way to draw a new contour. The panel is a view over state it does not own: the
// items and the actions come from its host, the records and the selection from the
// workspace's review session. It never sets the selection itself; it asks the host to
// focus an item.
//
// The panel grows with its editor and summary: hosts put it in a QScrollArea with
// widgetResizable set, so that it takes the area's width and scrolls when taller.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "workspace/mri_review_item.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class MRIReviewEditor;
class ElidingComboBox;
class MRIReviewSession;
class MRIReviewSummary;
class SymbolLabel;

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
    /// Items equal to those shown change nothing.
    void setItems(std::vector<MRIReviewItem> items, bool external);
    const std::vector<MRIReviewItem>& items() const { return items_; }

    /// The item shown: the first with the session's selected id, else the first item;
    /// none without items.
    std::optional<MRIReviewItem> current() const;

    SymbolLabel* title() const { return title_; }
    QLabel* sourceNotice() const { return sourceNotice_; }
    /// The teaching dataset's credit, shown with its gradings.
    QLabel* attribution() const { return attribution_; }
    QLabel* trainingNotice() const { return trainingNotice_; }
    /// The part shown only while there is a current item: pickers, buttons, editor, summary.
    QWidget* currentSection() const { return currentSection_; }
    ElidingComboBox* regionPicker() const { return regionPicker_; }
    /// The gradings of the current disc; hidden for a contour.
    ElidingComboBox* gradingPicker() const { return gradingPicker_; }
    /// "IVD 3 · Disc herniation = 1" for a disc.
    QLabel* gradingLine() const { return gradingLine_; }
    /// The row of "3D", "Срезы" and "MPR"; hidden without the host's MPR.
    QWidget* buttonRow() const { return buttonRow_; }
    CorvasseButton* fieldButton() const { return field_; }
    CorvasseButton* slicesButton() const { return slices_; }
    CorvasseButton* mprButton() const { return mpr_; }
    /// The decision editor of the current item; null without one.
    MRIReviewEditor* editor() const { return editor_; }
    MRIReviewSummary* summary() const { return summary_; }
    CorvasseButton* contourButton() const { return contour_; }
    QLabel* contourHint() const { return contourHint_; }

private:
    void refresh();
    void showNotice();
    void showPickers(const MRIReviewItem& current);
    void showEditor(const MRIReviewItem& current);
    void chooseRegion(const QString& region);
    void chooseGrading(int index);
    void focus(MRIReviewItem item) const;

    MRIReviewSession& session_;
    MRIReviewPanelActions actions_;
    std::vector<MRIReviewItem> items_;
    bool external_ = false;

    SymbolLabel* title_;
    QLabel* sourceNotice_;
    QLabel* attribution_;
    QLabel* trainingNotice_;
    QWidget* currentSection_;
    ElidingComboBox* regionPicker_;
    QWidget* gradingGroup_;
    ElidingComboBox* gradingPicker_;
    QLabel* gradingLine_;
    QWidget* buttonRow_;
    CorvasseButton* field_;
    CorvasseButton* slices_;
    CorvasseButton* mpr_;
    QVBoxLayout* editorSlot_;
    MRIReviewEditor* editor_ = nullptr;
    MRIReviewSummary* summary_;
    CorvasseButton* contour_;
    QLabel* contourHint_;
    /// The items the grading picker lists, in its order.
    std::vector<MRIReviewItem> gradings_;
};

}  // namespace varnholt
