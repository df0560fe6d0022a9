#pragma once
// The form "Новая операция" of the case screen: the full name, the ICD-10 search with its
// results (a diagnosis is taken only by pressing one), the chosen code's title, the aim,
// the direction, level, side and, for a spine direction, the nerve root, and the tile
// "Создать операцию". The form's values belong to this widget and start on the
// simulator's route each time one is made.
#include <QWidget>

#include <vector>

#include "case_screen/new_case_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace varnholt {

class ActionIcon;
class CaseScreenModel;
class GrowingTextInput;
class GroundButton;

class NewCaseFormView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the form.
    explicit NewCaseFormView(CaseScreenModel& model, QWidget* parent = nullptr);

    const NewCaseForm& form() const { return form_; }

    QLineEdit* nameField() const { return name_; }
    QLineEdit* queryField() const { return query_; }
    /// One row per result shown; each row's object name is its code.
    std::vector<GroundButton*> resultRows() const;
    /// The chosen code's title; hidden while there is none.
    QLabel* titleLine() const { return title_; }
    GrowingTextInput* goalField() const { return goal_; }
    QComboBox* directionPicker() const { return direction_; }
    QLineEdit* levelField() const { return level_; }
    QComboBox* sidePicker() const { return side_; }
    /// Hidden while the direction is not a spine direction.
    QComboBox* rootPicker() const { return root_; }
    QWidget* rootRow() const { return rootRow_; }
    ActionIcon* createTile() const { return create_; }

private:
    QWidget* makePickerRow(const QString& title, QComboBox* picker);
    void fillDirections();
    /// The direction became `directionID` by the picker or by a pressed result.
    void changeDirection(const QString& directionID);
    void pick(const QString& code);
    void create();
    void refreshResults();
    void refreshTitle();
    void refreshCreate();
    /// Shows the values the rules changed (level, direction, root row).
    void showDerivedValues();

    CaseScreenModel& model_;
    NewCaseForm form_;
    QLineEdit* name_;
    QLineEdit* query_;
    QWidget* results_;
    QVBoxLayout* resultsColumn_;
    QLabel* title_;
    GrowingTextInput* goal_;
    QComboBox* direction_;
    QLineEdit* level_;
    QComboBox* side_;
    QComboBox* root_;
    QWidget* rootRow_;
    ActionIcon* create_;
};

}  // namespace varnholt
