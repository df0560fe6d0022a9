#pragma once
// The right column's layer list while the review is closed, a leading-aligned column with
// 14 px of inset on every side (its host adds none): the mask import's progress and
// warning, the contour stack's section, the way back to the doctor's contour, the
// registration's warning, the signal section with the mask section in the MRI scopes, the
// atlas group outside the study scope, and the button that hides the atlas in the
// overlay. Every control changes the stage's request or its own state; the list follows
// the stage's signals and keeps its widgets, so a slider being dragged stays in hand.
#include <QWidget>

class QLabel;

namespace varnholt {

class CorvasseButton;
class FieldAtlasGroup;
class FieldContourSection;
class FieldSignalSection;
class FieldStage;

class FieldLayerList final : public QWidget {
    Q_OBJECT

public:
    /// `stage` must outlive the list.
    explicit FieldLayerList(FieldStage& stage, QWidget* parent = nullptr);

    /// "Проверка сетки маски…" with its busy bar.
    QWidget* readingRow() const { return reading_; }
    QLabel* importWarning() const { return importWarning_; }
    /// Null without a contour stack.
    FieldContourSection* contourSection() const { return contours_; }
    CorvasseButton* findingButton() const { return finding_; }
    QLabel* findingNote() const { return findingNote_; }
    QLabel* registrationWarning() const { return registrationWarning_; }
    FieldSignalSection* signalSection() const { return signal_; }
    FieldAtlasGroup* atlasGroup() const { return atlas_; }
    CorvasseButton* hideAtlasButton() const { return hideAtlas_; }

private:
    void refresh();

    FieldStage& stage_;
    QWidget* reading_;
    QLabel* importWarning_;
    FieldContourSection* contours_ = nullptr;
    CorvasseButton* finding_;
    QLabel* findingNote_;
    QLabel* registrationWarning_;
    FieldSignalSection* signal_;
    FieldAtlasGroup* atlas_;
    CorvasseButton* hideAtlas_;
};

}  // namespace varnholt
