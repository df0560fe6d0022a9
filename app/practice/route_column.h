#pragma once
// The route column of the practice screen: the twelve stages of the route with the
// progress mark of each, the "Без подсказок" toggle and the note on what the simulator
// does not model yet. Drawn from the practice model's session on every change.
#include <QColor>
#include <QScrollArea>
#include <QString>

#include <array>
#include <cstdint>

#include "practice/practice_model.h"

class QCheckBox;
class QLabel;

namespace varnholt {

/// The mark of the stage at route position `position` while `stageIndex` is worked:
/// done, current or still ahead.
struct StageMark {
    QString symbol;
    QColor symbolColour;
    QColor titleColour;
    friend bool operator==(const StageMark&, const StageMark&) = default;
};
StageMark stageMark(int64_t position, int64_t stageIndex);

/// One stage of the route: its mark and its title.
class StageRow final : public QWidget {
    Q_OBJECT

public:
    StageRow(const QString& title, QWidget* parent = nullptr);

    const StageMark& mark() const { return mark_; }
    void setMark(const StageMark& mark);

private:
    QLabel* symbol_;
    QLabel* title_;
    StageMark mark_;
};

class RouteColumn final : public QScrollArea {
    Q_OBJECT

public:
    explicit RouteColumn(PracticeModel& model, QWidget* parent = nullptr);

    StageRow* row(int position) const { return rows_.at(static_cast<size_t>(position)); }
    QCheckBox* examToggle() const { return exam_; }

private:
    void refresh();

    PracticeModel& model_;
    std::array<StageRow*, 12> rows_{};
    QCheckBox* exam_ = nullptr;
};

}  // namespace varnholt
