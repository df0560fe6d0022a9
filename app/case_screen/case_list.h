#pragma once
// The list of case cards under the new-case form: one row per card of the store in
// stored order (the newest last), its full name over the name-free line, the selected
// card's row on the mint ground. Pressing a row selects that card in the store.
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace varnholt {

class PatientWorkspace;
class GroundButton;

class CaseList final : public QWidget {
    Q_OBJECT

public:
    /// `store` must outlive the list.
    explicit CaseList(PatientWorkspace& store, QWidget* parent = nullptr);

    /// The rows in the order shown; each row's object name is its card's id.
    std::vector<GroundButton*> rows() const;
    /// Whether `row` stands on the selected card's ground.
    bool highlighted(const GroundButton* row) const;

signals:
    /// A row was pressed (also the selected card's own), after the store selected it.
    void cardPressed();

private:
    void rebuild();
    void refreshHighlight();

    PatientWorkspace& store_;
    QVBoxLayout* column_;
};

}  // namespace varnholt
