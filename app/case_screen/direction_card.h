#pragma once
// One neurosurgical direction as a card of the modules screen: its title, goal, ICD-10
// prefixes, package limit, the preparation notice, its sources and the button that sends
// the user to the case screen to create a case for the direction. The card's object name
// is the direction's id.
#include "routing/compact_model_registry.h"
#include "theme/rounded_panel.h"

namespace varnholt {

class CaseScreenModel;
class CorvasseButton;

class DirectionCard final : public RoundedPanel {
    Q_OBJECT

public:
    /// `model` must outlive the card.
    DirectionCard(const NeurosurgicalDirection& direction, CaseScreenModel& model, QWidget* parent = nullptr);

    CorvasseButton* newOperationButton() const { return newOperation_; }

private:
    void addSources(const std::vector<std::string>& sourceURLs, CaseScreenModel& model);

    CorvasseButton* newOperation_ = nullptr;
};

/// The package limit line: the budget in plain digits, never grouped.
QString packageLimitText(std::int64_t budgetMiB);

}  // namespace varnholt
