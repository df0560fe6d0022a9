#pragma once
// The box that links a cabinet entry to the case selected in the case store. Without a
// selected case it offers "Создать операцию" (the case screen); with one it names the case
// and shows, in this order of precedence, that the link is stored, the confirmation the
// screen holds open for that case, or "Связать с операцией". A refused save is written to
// the workspace's note. The box never removes a link.
#include <QWidget>

#include "cabinet/cabinet_records.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CabinetScreenModel;
class CabinetWorkspaceView;
class CorvasseButton;
class SymbolLabel;
struct PatientRehearsal;

class CabinetLinkBox final : public QWidget {
    Q_OBJECT

public:
    /// `screen` holds the open confirmation.
    CabinetLinkBox(CabinetScreenModel& model, CabinetWorkspaceView& screen, CabinetEntry entry,
                   QWidget* parent = nullptr);

    // Each is null while it is not shown.
    CorvasseButton* createButton() const { return create_; }
    QLabel* caseLine() const { return caseLine_; }
    SymbolLabel* savedLabel() const { return saved_; }
    QLabel* question() const { return question_; }
    CorvasseButton* saveButton() const { return save_; }
    CorvasseButton* cancelButton() const { return cancel_; }
    CorvasseButton* linkButton() const { return link_; }

private:
    void rebuild();
    void buildCaseBox(const PatientRehearsal& patient);
    void save();

    CabinetScreenModel& model_;
    CabinetWorkspaceView& screen_;
    const CabinetEntry entry_;
    QVBoxLayout* frame_;
    CorvasseButton* create_ = nullptr;
    QLabel* caseLine_ = nullptr;
    SymbolLabel* saved_ = nullptr;
    QLabel* question_ = nullptr;
    CorvasseButton* save_ = nullptr;
    CorvasseButton* cancel_ = nullptr;
    CorvasseButton* link_ = nullptr;
};

}  // namespace varnholt
