#include "theme/instrument_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <initializer_list>

namespace varnholt {

namespace {

constexpr qreal kMiterLimit = 10;

QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

/// Draws the shapes of one instrument, in design units, on an already scaled painter.
class GlyphShapes {
public:
    GlyphShapes(QPainter& painter, const QColor& colour) : painter_(painter), colour_(colour) {}

    void draw(SurgicalTool tool);

private:
    /// An open path through `points`, round caps and joins.
    void line(qreal width, std::initializer_list<QPointF> points);
    /// A closed shape stroked with butt caps and mitre joins.
    void outline(qreal width, const QPainterPath& shape);
    void fill(const QPainterPath& shape) { painter_.fillPath(shape, colour_); }

    void pointer();
    void scalpel();
    void retractor();
    void microscope();
    void drill();
    void kerrison();
    void probe();
    void pituitary();
    void suction();
    void bipolar();
    void cottonoid();
    void suture();

    QPainter& painter_;
    QColor colour_;
};

void GlyphShapes::line(qreal width, std::initializer_list<QPointF> points) {
    QPainterPath path;
    for (const QPointF& point : points)
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    QPen pen(colour_, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(kMiterLimit);
    painter_.strokePath(path, pen);
}

void GlyphShapes::outline(qreal width, const QPainterPath& shape) {
    QPen pen(colour_, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kMiterLimit);
    painter_.strokePath(shape, pen);
}

void GlyphShapes::draw(SurgicalTool tool) {
    switch (tool) {
        case SurgicalTool::pointer:
            return pointer();
        case SurgicalTool::scalpel:
            return scalpel();
        case SurgicalTool::retractor:
            return retractor();
        case SurgicalTool::microscope:
            return microscope();
        case SurgicalTool::drill:
            return drill();
        case SurgicalTool::kerrison:
            return kerrison();
        case SurgicalTool::probe:
            return probe();
        case SurgicalTool::pituitary:
            return pituitary();
        case SurgicalTool::suction:
            return suction();
        case SurgicalTool::bipolar:
            return bipolar();
        case SurgicalTool::cottonoid:
            return cottonoid();
        case SurgicalTool::suture:
            return suture();
    }
}

// The arrow and the scalpel blade end on their first point instead of closing: with round
// caps the meeting point looks closed.
void GlyphShapes::pointer() {
    line(2.2, {{12, 5}, {12, 34}, {20, 26}, {28, 42}, {33, 39}, {25, 23}, {37, 23}, {12, 5}});
}

void GlyphShapes::scalpel() {
    line(5, {{10, 42}, {28, 18}});
    line(1.8, {{29, 17}, {39, 3}, {40, 16}, {32, 22}, {29, 17}});
    line(1, {{15, 31}, {20, 33}});
    line(1, {{15, 35}, {20, 37}});
    line(1, {{15, 39}, {20, 41}});
}

void GlyphShapes::retractor() {
    line(4, {{12, 42}, {21, 30}, {25, 13}});
    line(2.2, {{25, 13}, {39, 13}, {39, 23}});
    line(2.2, {{29, 13}, {29, 21}});
    line(2.2, {{34, 13}, {34, 22}});
    outline(2, ellipse(8, 38, 7, 7));
}

void GlyphShapes::microscope() {
    line(3, {{7, 42}, {39, 42}});
    line(3, {{16, 42}, {16, 28}, {31, 17}, {31, 11}});
    line(4, {{19, 7}, {27, 12}, {34, 6}, {40, 11}});
    line(5, {{28, 18}, {33, 24}, {37, 21}});
    outline(2, ellipse(25, 11, 8, 7));
    line(3, {{9, 28}, {16, 28}});
}

void GlyphShapes::drill() {
    line(8, {{10, 40}, {19, 29}, {25, 25}});
    line(3, {{25, 25}, {38, 10}});
    fill(ellipse(37, 6, 6, 6));
    line(2, {{11, 44}, {4, 47}});
    line(1, {{13, 33}, {21, 38}});
}

void GlyphShapes::kerrison() {
    outline(2, ellipse(5, 32, 12, 10));
    outline(2, ellipse(22, 33, 12, 10));
    line(2.2, {{13, 33}, {24, 21}, {31, 7}, {39, 7}, {39, 12}});
    line(2, {{27, 33}, {24, 21}, {33, 10}, {39, 10}});
}

void GlyphShapes::probe() {
    line(5, {{9, 42}, {23, 23}});
    line(1.8, {{23, 23}, {37, 8}, {42, 11}});
    fill(ellipse(40, 9, 4, 4));
}

void GlyphShapes::pituitary() {
    outline(2, ellipse(4, 32, 12, 10));
    outline(2, ellipse(22, 33, 12, 10));
    line(2.2, {{12, 32}, {24, 23}, {37, 7}});
    line(2.2, {{27, 33}, {24, 23}, {41, 10}});
    line(2, {{37, 7}, {39, 4}, {43, 7}, {41, 10}});
}

void GlyphShapes::suction() {
    line(6, {{6, 42}, {16, 31}, {24, 28}});
    line(2.3, {{24, 28}, {35, 12}, {42, 8}});
    outline(2, ellipse(13, 30, 4, 5));
    line(2, {{6, 42}, {2, 46}});
}

void GlyphShapes::bipolar() {
    line(2.6, {{8, 42}, {13, 28}, {34, 7}});
    line(2.6, {{14, 44}, {20, 30}, {37, 10}, {39, 6}});
    line(1.5, {{8, 42}, {3, 47}});
}

void GlyphShapes::cottonoid() {
    QPainterPath pad;
    pad.addRoundedRect(QRectF(9, 9, 25, 23), 3, 3);
    outline(2, pad);
    for (const qreal t : {15, 21, 27}) {
        line(0.7, {{t, 11}, {t, 30}});
        line(0.7, {{11, t}, {32, t}});
    }
    line(1.2, {{31, 31}, {37, 39}, {33, 45}});
}

void GlyphShapes::suture() {
    outline(2, ellipse(4, 33, 12, 10));
    outline(2, ellipse(23, 33, 12, 10));
    line(2.2, {{12, 33}, {24, 24}, {39, 8}});
    line(2.2, {{28, 33}, {24, 24}, {36, 7}});
    line(1.3, {{36, 9}, {43, 5}, {46, 8}});
}

}  // namespace

void paintInstrumentGlyph(QPainter& painter, const QRectF& frame, SurgicalTool tool, const QColor& colour) {
    const qreal side = std::min(frame.width(), frame.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(frame.left() + (frame.width() - side) / 2, frame.top() + (frame.height() - side) / 2);
    painter.scale(side / kInstrumentGlyphGrid, side / kInstrumentGlyphGrid);
    GlyphShapes(painter, colour).draw(tool);
    painter.restore();
}

InstrumentGlyph::InstrumentGlyph(SurgicalTool tool, QWidget* parent) : QWidget(parent), tool_(tool) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void InstrumentGlyph::setTool(SurgicalTool tool) {
    if (tool == tool_) return;
    tool_ = tool;
    update();
}

QSize InstrumentGlyph::sizeHint() const {
    const int side = static_cast<int>(kInstrumentGlyphGrid);
    return {side, side};
}

void InstrumentGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintInstrumentGlyph(painter, QRectF(rect()), tool_, palette().color(QPalette::WindowText));
}

}  // namespace varnholt
