#pragma once
// The library section's screen: the search field and the kind choice, the summary line
// "N из M …", and a card per catalogue record that passes both, in catalogue order. It
// only reads the catalogue; the search and the kind start afresh with each screen.
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class CorvasseInput;
class ElidingComboBox;
class LibraryCard;
class VideoScreenModel;

class LibraryView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the screen.
    explicit LibraryView(VideoScreenModel& model, QWidget* parent = nullptr);

    CorvasseInput* searchField() const { return search_; }
    ElidingComboBox* kindChoice() const { return kind_; }
    QLabel* summary() const { return summary_; }
    const std::vector<LibraryCard*>& cards() const { return cards_; }

private:
    void rebuildKinds();
    void rebuildCards();

    VideoScreenModel& model_;
    CorvasseInput* search_;
    ElidingComboBox* kind_;
    QLabel* summary_;
    QScrollArea* scroll_;
    QVBoxLayout* cardColumn_;
    std::vector<LibraryCard*> cards_;
};

}  // namespace varnholt
