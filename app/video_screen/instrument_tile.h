#pragma once
// One instrument of the workbench's grid: its drawing over its name on a rounded ground,
// mint while it is the session's chosen instrument. The name is the tooltip and the
// accessible name.
#include <QAbstractButton>

#include "simulator/surgical_tool.h"

namespace varnholt {

class InstrumentTile final : public QAbstractButton {
    Q_OBJECT

public:
    explicit InstrumentTile(SurgicalTool tool, QWidget* parent = nullptr);

    SurgicalTool tool() const { return tool_; }
    bool chosen() const { return chosen_; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SurgicalTool tool_;
    bool chosen_ = false;
};

}  // namespace varnholt
