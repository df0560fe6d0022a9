#pragma once
// The atlas group of the field's layer list, folded as the stage's atlasOpen says: in the
// atlas scope the buttons that show all ten parts or the spine alone, in the overlay the
// note on how the atlas is placed; the switch rows of the ten parts; while the overlay
// shows atlas parts without a landmark registration, the manual pose (three shifts,
// three angles and the size) and its reset; and the note on where the atlas comes from.
#include <QWidget>
#include <array>

class QLabel;

namespace varnholt {

class CorvasseButton;
class DisclosureGroup;
class FieldLayerRow;
class FieldSliderRow;
class FieldStage;
class SymbolLabel;

class FieldAtlasGroup final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kPoseSliders = 7;

    /// `stage` must outlive the group.
    explicit FieldAtlasGroup(FieldStage& stage, QWidget* parent = nullptr);

    /// Reads the stage again; a pose slider being dragged stays under the pointer.
    void refresh();

    DisclosureGroup* group() const { return group_; }
    QLabel* overlayNote() const { return overlayNote_; }
    CorvasseButton* allButton() const { return all_; }
    CorvasseButton* spineButton() const { return spine_; }
    const std::array<FieldLayerRow*, 10>& rows() const { return rows_; }
    /// The manual alignment: its headline, sliders and reset.
    QWidget* alignment() const { return alignment_; }
    FieldSliderRow* poseRow(std::size_t index) const { return pose_.at(index); }
    CorvasseButton* resetButton() const { return reset_; }
    QLabel* credit() const { return credit_; }

private:
    FieldStage& stage_;
    DisclosureGroup* group_;
    QLabel* overlayNote_;
    QWidget* scopeButtons_;
    CorvasseButton* all_;
    CorvasseButton* spine_;
    std::array<FieldLayerRow*, 10> rows_{};
    QWidget* alignment_;
    std::array<FieldSliderRow*, kPoseSliders> pose_{};
    CorvasseButton* reset_;
    QLabel* credit_;
};

}  // namespace varnholt
