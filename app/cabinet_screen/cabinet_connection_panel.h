#pragma once
// The panel of a cabinet screen without a session: what connecting gives, then either the
// button that starts the pairing or, while the account owner approves it, the link to the
// approval page and until when it waits.
#include <QWidget>

class QLabel;

namespace varnholt {

class CabinetScreenModel;
class CorvasseButton;

class CabinetConnectionPanel final : public QWidget {
    Q_OBJECT

public:
    CabinetConnectionPanel(CabinetScreenModel& model, QWidget* parent = nullptr);

    CorvasseButton* connectButton() const { return connect_; }
    CorvasseButton* approvalLink() const { return approval_; }
    QLabel* waitingLine() const { return waiting_; }

private:
    void refresh();

    CabinetScreenModel& model_;
    CorvasseButton* connect_;
    CorvasseButton* approval_;
    QLabel* waiting_;
};

}  // namespace varnholt
