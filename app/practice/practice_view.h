#pragma once
// The screen of the L5–S1 simulator: the route column, the operative field with the task
// panel and the tool strip beneath it, and the optics column with the instructor's
// controls. It keeps no state of its own: every part draws from the practice model on
// each of its changes and writes back through it.
#include <QWidget>

#include "practice/practice_model.h"

class QLabel;

namespace varnholt {

class FieldStage;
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
    FieldStage* fieldStage() const { return stage_; }
    TaskPanel* taskPanel() const { return task_; }
    ToolStrip* toolStrip() const { return tools_; }
    OpticsColumn* opticsColumn() const { return optics_; }

private:
    void refreshLoadError();

    PracticeModel& model_;
    RouteColumn* route_ = nullptr;
    FieldStage* stage_ = nullptr;
    QLabel* loadError_ = nullptr;
    TaskPanel* task_ = nullptr;
    ToolStrip* tools_ = nullptr;
    OpticsColumn* optics_ = nullptr;
};

}  // namespace varnholt
