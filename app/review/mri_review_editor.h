#pragma once
// The decision on one review item: for a contour the disc description and the doctor's
// wording, for a dataset grading its title and what the grading cannot prove; the current
// decision, the note, and either the confirm / reject / correct buttons or the correction
// fields; and the reset of the whole record. The record belongs to the review session; the
// editor reads and writes it through the binding. Its only own state is whether the
// correction fields were opened without a correction yet, so its owner makes a new editor
// for every new current item. An owner replaces an editor with deleteLater, never inside a
// write (the review panel does so), so a write never outlives its editor.
#include <QWidget>

#include "review/mri_review_binding.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_record.h"

class QLabel;

namespace varnholt {

class CorvasseButton;
class MRIDiscEditor;
class ReviewTextInput;
class SymbolLabel;

class MRIReviewEditor final : public QWidget {
    Q_OBJECT

public:
    MRIReviewEditor(MRIReviewItem item, MRIReviewBinding<MRIReviewRecord> record, QWidget* parent = nullptr);

    const MRIReviewItem& item() const { return item_; }
    /// Shows the bound record as it now stands (the owner calls it when the record changed).
    /// A field already holding its text is left alone, so the doctor's cursor stays put.
    void refresh();

    /// Whether the correction fields are shown rather than the confirm / reject buttons.
    bool correcting() const;

    /// The disc description and the doctor's wording: a contour's only.
    MRIDiscEditor* discEditor() const { return disc_; }
    ReviewTextInput* manualField() const { return manual_; }
    /// The grading's title and its warning (hidden when the grading has none): a disc's only.
    QLabel* gradingTitle() const { return gradingTitle_; }
    QLabel* warning() const { return warning_; }
    SymbolLabel* decisionLabel() const { return decision_; }
    ReviewTextInput* noteField() const { return note_; }
    ReviewTextInput* correctionField() const { return correction_; }
    CorvasseButton* confirmButton() const { return confirm_; }
    CorvasseButton* rejectButton() const { return reject_; }
    CorvasseButton* correctButton() const { return correct_; }
    CorvasseButton* acceptCorrectionButton() const { return acceptCorrection_; }
    /// "Снять правку" on a corrected record, else "Отмена".
    CorvasseButton* dropCorrectionButton() const { return dropCorrection_; }
    CorvasseButton* resetButton() const { return reset_; }

private:
    /// Applies `edit` to the bound record and writes it back when it changed.
    template <class Edit>
    void change(Edit edit);
    /// Hands `record` to the owner and shows it, unless the owner deleted the editor.
    void write(MRIReviewRecord record);
    /// Records `decision` when the record allows it; writes the record back either way.
    void decide(MRIReviewRecord::Decision decision);
    void dropCorrection();
    void resetRecord();
    void buildContour(const MRIReviewContour& contour);
    void buildGrading(const SPIDERObservation& grading);
    QWidget* buildDecisionButtons();
    QWidget* buildCorrection();

    MRIReviewItem item_;
    MRIReviewBinding<MRIReviewRecord> record_;
    bool editing_ = false;

    MRIDiscEditor* disc_ = nullptr;
    ReviewTextInput* manual_ = nullptr;
    QLabel* gradingTitle_ = nullptr;
    QLabel* warning_ = nullptr;
    SymbolLabel* decision_ = nullptr;
    ReviewTextInput* note_ = nullptr;
    QWidget* decisionButtons_ = nullptr;
    CorvasseButton* confirm_ = nullptr;
    CorvasseButton* reject_ = nullptr;
    CorvasseButton* correct_ = nullptr;
    QWidget* correctionBox_ = nullptr;
    ReviewTextInput* correction_ = nullptr;
    CorvasseButton* acceptCorrection_ = nullptr;
    CorvasseButton* dropCorrection_ = nullptr;
    CorvasseButton* reset_ = nullptr;
};

}  // namespace varnholt
