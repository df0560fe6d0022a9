#pragma once
// The screen of the L5–S1 simulator: the route column, the operative field with the task
// panel and the tool strip beneath it, and the optics column with the instructor's
// controls. It keeps no state of its own: every part draws from the practice model on
// each of its changes and writes back through it.
//
// The centre column scrolls where the screen is too short for its least height. Where the
// screen is too narrow for three columns beside a usable field, the optics column's
// content follows the tool strip in the centre column, so that nothing lies beyond the
// screen's edge.
#include <QWidget>

#include "practice/practice_model.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class OperativeStage;
class OpticsColumn;
class RouteColumn;
class TaskPanel;
class ToolStrip;

class PracticeView final : public QWidget {
    Q_OBJECT

public:
    /// `field` is the operative field; the view takes it into its field stage. `model`
    /// must outlive the view.
    PracticeView(PracticeModel& model, QWidget* field, QWidget* parent = nullptr);

    RouteColumn* routeColumn() const { return route_; }
    OperativeStage* operativeStage() const { return stage_; }
    TaskPanel* taskPanel() const { return task_; }
    ToolStrip* toolStrip() const { return tools_; }
    OpticsColumn* opticsColumn() const { return optics_; }
    /// Whether the optics column's content stands in the centre column.
    bool opticsFolded() const { return opticsContent_ != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshLoadError();
    void foldOptics(bool fold);

    PracticeModel& model_;
    RouteColumn* route_ = nullptr;
    QScrollArea* centre_ = nullptr;
    QVBoxLayout* centreItems_ = nullptr;
    OperativeStage* stage_ = nullptr;
    QLabel* loadError_ = nullptr;
    TaskPanel* task_ = nullptr;
    ToolStrip* tools_ = nullptr;
    OpticsColumn* optics_ = nullptr;
    QWidget* opticsContent_ = nullptr;  ///< while folded: the optics content, in the centre column
};

}  // namespace varnholt
