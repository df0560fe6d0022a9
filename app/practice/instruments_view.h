#pragma once
// The screen of the instruments section: one card per training instrument, in the order
// of their declaration, with its drawing, name and purpose and the button that takes it
// into the operating room. The cards show the instruments' fixed data only: the one in
// the learner's hand is not marked.
#include <QWidget>

#include "simulator/surgical_tool.h"

class QScrollArea;

namespace varnholt {

class CardGridLayout;
class PracticeModel;

class InstrumentsView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the view.
    explicit InstrumentsView(PracticeModel* model, QWidget* parent = nullptr);

    /// Takes `tool` into the operating room: makes it the session's instrument, shows its
    /// purpose as the status, saves the session and opens the practice section. The
    /// current stage is not consulted and nothing is journalled.
    void choose(SurgicalTool tool);

    /// The card of `tool` (its object name is the tool's raw value).
    QWidget* card(SurgicalTool tool) const;
    /// The number of columns the grid shows at its present width.
    int columns() const;

private:
    PracticeModel* model_;
    QScrollArea* scroll_;
    CardGridLayout* grid_;
};

}  // namespace varnholt
