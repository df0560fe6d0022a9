#pragma once
// The screen of the neurosurgical directions ("Модули нейрохирургии"): a scrolling page
// with the header, a grid of one card per direction of the loaded registry, in registry
// order, and the footnote. Without a registry the grid is empty. The cards are made anew
// whenever the registry is assigned.
#include <QWidget>

#include <vector>

class QScrollArea;

namespace varnholt {

class CardGridLayout;
class CaseScreenModel;
class DirectionCard;

class SpecialtyModelsView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the screen.
    explicit SpecialtyModelsView(CaseScreenModel& model, QWidget* parent = nullptr);

    /// The cards in the order they are shown.
    std::vector<DirectionCard*> cards() const;
    QScrollArea* scrollArea() const { return scroll_; }
    /// The grid's columns at its present width.
    int columns() const;

private:
    QWidget* buildHeader(QWidget* parent);
    void refreshCards();

    CaseScreenModel& model_;
    QScrollArea* scroll_;
    QWidget* grid_;
    CardGridLayout* gridLayout_;
};

}  // namespace varnholt
