#pragma once
// The mask section of the field's layer list for the preparation's label mask, the
// teaching mask or one the doctor installed: how its surfaces are built (voxel faces or
// smoothed), the label picker with the chosen label's voxel count and slices, the focus
// on that label in 3D and its check against the source frames, the unload of an
// installed mask, and a switch row per label: the teaching rows 1, 201, 100, 2, 202, or
// an installed mask's first five labels, the rest folded under "Другие метки".
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "field/field_mask_identity.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class DisclosureGroup;
class FieldLayerRow;
class FieldStage;
class SymbolLabel;
struct MRISegmentation;

/// The labels of a mask that have rows of their own, in order: the teaching rows, or an
/// installed mask's first five labels in ascending order.
std::vector<std::uint8_t> fieldMaskRowLabels(const MRISegmentation& mask, bool external);
/// The rest of the mask's labels in ascending order.
std::vector<std::uint8_t> fieldMaskOtherLabels(const MRISegmentation& mask, bool external);

class FieldMaskSection final : public QWidget {
    Q_OBJECT

public:
    /// `stage` must outlive the section.
    explicit FieldMaskSection(FieldStage& stage, QWidget* parent = nullptr);

    /// Reads the stage again; the rows are made anew only for another mask or when it
    /// becomes or stops being an installed one.
    void refresh();

    SymbolLabel* headline() const { return headline_; }
    QLabel* note() const { return note_; }
    CorvasseButton* voxelSurfaces() const { return voxels_; }
    CorvasseButton* smoothSurfaces() const { return smooth_; }
    QLabel* smoothingWarning() const { return smoothingWarning_; }
    QComboBox* labelPicker() const { return picker_; }
    QLabel* statistics() const { return statistics_; }
    QLabel* boundaryWarning() const { return boundaryWarning_; }
    CorvasseButton* focusButton() const { return focus_; }
    CorvasseButton* checkButton() const { return check_; }
    CorvasseButton* unloadButton() const { return unload_; }
    /// The label rows, the ones in "Другие метки" last.
    const std::vector<FieldLayerRow*>& rows() const { return rows_; }
    /// Null while every label has its own row.
    DisclosureGroup* otherLabels() const { return others_; }
    QLabel* credit() const { return credit_; }

private:
    /// The mask the rows and the picker were made for, and whether it was installed.
    struct Key {
        bool external = false;
        FieldMaskIdentity mask;
        friend bool operator==(const Key&, const Key&) = default;
    };
    void rebuild(const MRISegmentation& mask, bool external);

    FieldStage& stage_;
    std::optional<Key> key_;
    SymbolLabel* headline_;
    QLabel* note_;
    CorvasseButton* voxels_;
    CorvasseButton* smooth_;
    QLabel* smoothingWarning_;
    QComboBox* picker_;
    QLabel* statistics_;
    QLabel* boundaryWarning_;
    QWidget* statisticsButtons_;
    CorvasseButton* focus_;
    CorvasseButton* check_;
    CorvasseButton* unload_;
    QVBoxLayout* rowsLayout_;
    QWidget* rowsBox_ = nullptr;
    std::vector<FieldLayerRow*> rows_;
    DisclosureGroup* others_ = nullptr;
    QLabel* credit_;
};

}  // namespace varnholt
