#pragma once
// The cabinet screen's header: whether a session is open, the activity indicator while
// the workspace works, and the button that ends the session or cancels a pairing.
#include <QWidget>

class QProgressBar;

namespace varnholt {

class CabinetScreenModel;
class CorvasseButton;
class SymbolLabel;

class CabinetHeader final : public QWidget {
    Q_OBJECT

public:
    CabinetHeader(CabinetScreenModel& model, QWidget* parent = nullptr);

    SymbolLabel* title() const { return title_; }
    QProgressBar* indicator() const { return indicator_; }
    CorvasseButton* endButton() const { return end_; }

private:
    void refresh();

    CabinetScreenModel& model_;
    SymbolLabel* title_;
    QProgressBar* indicator_;
    CorvasseButton* end_;
};

}  // namespace varnholt
