#pragma once
// The cabinet block of a case card: the way to the cabinet section, and while a session is
// open the card's links to entries of that account, each opened in the cabinet or
// unlinked. It keeps nothing of its own: the rows are read from the workspace and the
// case store at each change.
#include <QWidget>
#include <vector>

#include "support/uuid_value.h"

class QVBoxLayout;

namespace varnholt {

class CabinetScreenModel;
class CorvasseButton;
struct PatientRehearsal;

class CabinetLinksView final : public QWidget {
    Q_OBJECT

public:
    CabinetLinksView(CabinetScreenModel& model, const PatientRehearsal& patient, QWidget* parent = nullptr);

    CorvasseButton* sectionButton() const { return section_; }
    /// Per row: the open button, then the unlink button.
    const std::vector<std::pair<CorvasseButton*, CorvasseButton*>>& rows() const { return rows_; }

private:
    void rebuild();

    CabinetScreenModel& model_;
    UUID patientID_;
    CorvasseButton* section_;
    QWidget* rowBox_;
    QVBoxLayout* rowLayout_;
    std::vector<std::pair<CorvasseButton*, CorvasseButton*>> rows_;
};

}  // namespace varnholt
