#pragma once
// The line drawing of one training instrument. Each instrument is drawn on a design grid
// of 48 × 48 units (origin top left, y down) scaled into the largest centred square of
// the frame, line widths scaling with it, in one colour the caller chooses. The drawing
// is decoration: whoever shows it names the instrument.
#include <QColor>
#include <QRectF>
#include <QWidget>

#include "simulator/surgical_tool.h"

class QPainter;

namespace varnholt {

/// The side of the design grid the drawings are given on.
inline constexpr qreal kInstrumentGlyphGrid = 48;

/// Draws `tool` in `colour` into the largest square centred in `frame`; nothing for an
/// empty frame.
void paintInstrumentGlyph(QPainter& painter, const QRectF& frame, SurgicalTool tool, const QColor& colour);

/// The drawing as a view: a transparent canvas filling the frame its parent gives it, in
/// the widget's foreground colour (the palette's window text, the theme's text colour
/// unless the caller sets another), hidden from screen readers and from the mouse.
class InstrumentGlyph final : public QWidget {
    Q_OBJECT

public:
    explicit InstrumentGlyph(SurgicalTool tool, QWidget* parent = nullptr);

    SurgicalTool tool() const { return tool_; }
    void setTool(SurgicalTool tool);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SurgicalTool tool_;
};

}  // namespace varnholt
