#pragma once
// The course section's screen: the course modules in a 330-point list on the left, with
// the clinical-rounds button above them, and the chosen module's card on the right. The
// modules, the catalogue and the choice live in the course model; the screen keeps only
// whether the rounds sheet is open, and starts with it closed.
#include <QWidget>

#include <vector>

#include "lessons/lantrel_services.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class CourseModel;
class GroundButton;
class RoundsSheet;

/// The module list's width.
inline constexpr int kCourseListWidth = 330;

class CourseView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the screen; `services` go to the rounds module.
    CourseView(CourseModel& model, const LantrelServices& services, QWidget* parent = nullptr);

    /// Whether the clinical-rounds sheet is shown.
    bool rounds() const { return sheet_ != nullptr; }
    /// Opens the sheet (a new module each time) or closes it (the module goes with it).
    void setRounds(bool rounds);
    /// The open sheet; null while it is closed.
    RoundsSheet* roundsSheet() const { return sheet_; }

    /// The list's row of module `id`; null when it has none.
    GroundButton* moduleRow(const QString& id) const;
    /// The card shown; null while no module matches the choice.
    QWidget* card() const { return card_; }

signals:
    void roundsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QScrollArea* buildList();
    QScrollArea* buildCardArea();
    void rebuildRows();
    void refreshHighlight();
    /// Scrolls the list so that the chosen module's row is in view.
    void revealChosenRow();
    void rebuildCard();

    CourseModel& model_;
    LantrelServices services_;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<GroundButton*> rowButtons_;
    QHBoxLayout* cardHolder_ = nullptr;
    QWidget* card_ = nullptr;
    RoundsSheet* sheet_ = nullptr;
};

}  // namespace varnholt
