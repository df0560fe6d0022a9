#pragma once
// The tool strip of the practice screen: one tile per training instrument, in the
// instruments' order, the chosen one tinted. A tile's tooltip is the instrument's purpose
// and its accessible name the instrument's title; choosing it selects the instrument,
// shows its purpose as the status and saves the session. The tiles stand in one row where
// it fits, else in two rows where those fit; narrower still, the one row scrolls sideways.
#include <QAbstractButton>
#include <QScrollArea>

#include <array>

#include "practice/practice_model.h"
#include "simulator/surgical_tool.h"

class QHBoxLayout;

namespace varnholt {

class ToolTile final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToolTile(SurgicalTool tool, QWidget* parent = nullptr);

    SurgicalTool tool() const { return tool_; }
    /// The tile of the chosen instrument: tinted, and "selected" to screen readers.
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SurgicalTool tool_;
    bool selected_ = false;
};

class ToolStrip final : public QScrollArea {
    Q_OBJECT

public:
    explicit ToolStrip(PracticeModel& model, QWidget* parent = nullptr);

    ToolTile* tile(SurgicalTool tool) const { return tiles_.at(static_cast<size_t>(tool)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    /// Puts the tiles in `rows` rows and takes the height they need.
    void arrange(int rows);

    PracticeModel& model_;
    std::array<ToolTile*, 12> tiles_{};
    std::array<QHBoxLayout*, 2> rowLayouts_{};
    int rows_ = 0;
};

}  // namespace varnholt
