#pragma once
// The case screen of the section "Операции": on the left, 320 wide and scrolling on its
// own, the form "Новая операция" above the list of case cards; on the right the selected
// card with its rehearsal versions, or the invitation to pick or create one; under
// either, the case store's status line and the note on what the simulator does not do
// yet. The screen is a view over the case store and the diagnosis catalogues; it owns
// only the form's values and the versions' open panel, editor and toggle.
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class CaseCardView;
class CaseList;
class CaseScreenModel;
class ContentUnavailable;
class NewCaseFormView;
class RehearsalVersionsView;

/// The fixed note under the right column.
inline constexpr char kSimulatorScopeNote[] =
    "Сейчас исполняется общий учебный случай S1 справа. Индивидуальная сегментация по МРТ, шов, анестезия и "
    "физика тканей ещё не реализованы. Система не выдаёт заключение о готовности врача к операции.";

class PatientWorkspaceView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the screen.
    explicit PatientWorkspaceView(CaseScreenModel& model, QWidget* parent = nullptr);

    NewCaseFormView* form() const { return form_; }
    CaseList* cases() const { return cases_; }
    /// The invitation shown while no card is selected.
    ContentUnavailable* emptyState() const { return empty_; }
    /// The selected card; null until a card was first selected on this screen.
    CaseCardView* card() const { return card_; }
    RehearsalVersionsView* versions() const { return versions_; }
    QLabel* statusLine() const { return status_; }
    QScrollArea* leftColumn() const { return left_; }
    QScrollArea* rightColumn() const { return right_; }

private:
    QScrollArea* makeLeftColumn();
    QScrollArea* makeRightColumn();
    /// Shows the store's selected card, or the invitation when there is none.
    void refreshCard();

    CaseScreenModel& model_;
    QScrollArea* left_;
    QScrollArea* right_;
    NewCaseFormView* form_;
    CaseList* cases_;
    QVBoxLayout* rightColumn_;
    ContentUnavailable* empty_;
    CaseCardView* card_ = nullptr;
    RehearsalVersionsView* versions_;
    QLabel* status_;
};

}  // namespace varnholt
