#pragma once
// The field's toolbar, one row at its ideal size: "Сечение" (the left column), the three
// scene modes, "Маска .nii" (an MRI series only), the three drag actions and the three
// views ("Сзади", "К срезу", "Вписать"). A button is prominent while what it chooses is
// chosen; the modes wait for the field's preparation, the mask import also for the read
// of a file to end. Every button calls an operation of the stage.
#include <QWidget>
#include <map>

#include "field/field_mode.h"

namespace varnholt {

class CorvasseButton;
class FieldStage;

class FieldToolbar final : public QWidget {
    Q_OBJECT

public:
    explicit FieldToolbar(FieldStage& stage, QWidget* parent = nullptr);

    CorvasseButton* sectionButton() const { return section_; }
    CorvasseButton* modeButton(FieldMode mode) const { return modes_.at(mode); }
    /// Null on a series that is not MRI.
    CorvasseButton* maskButton() const { return mask_; }
    CorvasseButton* actionButton(FieldAction action) const { return actions_.at(action); }
    CorvasseButton* behindButton() const { return behind_; }
    CorvasseButton* faceSectionButton() const { return faceSection_; }
    CorvasseButton* fitButton() const { return fit_; }

private:
    void refresh();

    FieldStage& stage_;
    CorvasseButton* section_;
    std::map<FieldMode, CorvasseButton*> modes_;
    CorvasseButton* mask_ = nullptr;
    std::map<FieldAction, CorvasseButton*> actions_;
    CorvasseButton* behind_;
    CorvasseButton* faceSection_;
    CorvasseButton* fit_;
};

}  // namespace varnholt
