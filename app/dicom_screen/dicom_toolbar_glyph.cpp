/*
 * Draws the toolbar symbols as vector shapes in a box of 32 by 32 units, from a name and an
 * optional set of mouse button numbers. paintDICOMGlyph() centres and scales the painter for the
 * target rectangle, finds the name in a table of member functions and then lays a small mouse over
 * the symbol if buttons are given. The icon engine and the widget both go through that function,
 * so a glyph has the same shape in menus and on tiles. Coordinates and line widths are in box
 * units, with y pointing down, and scale together. Within a drawing the order of calls matters, as
 * later shapes cover earlier ones.
 */
#include "dicom_screen/dicom_toolbar_glyph.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <QTransform>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

/// An arc about `centre` from `from` to `to` degrees, angles measured from +x towards +y.
QPainterPath arc(QPointF centre, qreal radius, qreal from, qreal to) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Qt counts angles the other way round (towards −y on screen).
    path.arcMoveTo(box, -from);
    // The sweep is negated like the start. For 24 to 72 degrees the path begins at Qt's −24 and
    // sweeps −48, which runs clockwise on screen.
    path.arcTo(box, -from, -(to - from));
    return path;
}

QPainterPath rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    // Closing adds the edge from the last point to the first and gives that corner a proper join
    // when the outline is stroked.
    path.closeSubpath();
    return path;
}

QColor withOpacity(QColor colour, qreal opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

/// Draws one glyph in the 32-unit box of an already scaled painter.
class DICOMGlyphPainter {
public:
    // Keeps a reference to the painter, which must outlive this object, and copies of the theme
    // colours. paintDICOMGlyph() makes a new instance for each painting, so the colours are read
    // afresh then.
    explicit DICOMGlyphPainter(QPainter& context)
        : context_(context),
          text_(CorvasseTheme::text()),
          mint_(CorvasseTheme::mint()),
          accent_(CorvasseTheme::accent()),
          base_(CorvasseTheme::base()) {}

    void draw(const QString& name);
    void plate(const QPainterPath& path, const QColor& colour, qreal opacity);
    void line(std::initializer_list<QPointF> points, const QColor& colour, qreal width);
    void mouse(const std::set<int>& buttons);

private:
    using Drawing = void (DICOMGlyphPainter::*)();
    // The length comes from kDICOMGlyphNames. One entry too many does not compile, but one too few
    // leaves an empty name with a null function pointer, so a name added to that list needs its
    // drawing in this table as well.
    static const std::array<std::pair<std::string_view, Drawing>, kDICOMGlyphNames.size()> kDrawings;

    void stroke(const QPainterPath& path, const QColor& colour, qreal width);
    void fill(const QPainterPath& path, const QColor& colour);
    void handle(QPointF point);

    void archive();
    void folder();
    void disc();
    void download();
    void save();
    void grid();
    void overlays();
    void browse();
    void window();
    void pan();
    void zoom();
    void length();
    void rotate();
    void cine();
    void mpr();
    void volume();
    void sync();
    void field();
    void cabinet();
    void fullscreen();
    void help();
    void undo();
    void back();
    void angle();
    // A member called plain ellipse would hide the free helper ellipse() that other drawings in
    // this class call.
    void ellipseTool();
    void rectangleTool();
    void arrow();
    void cobb();
    void finding();
    void pen();
    void crosshair();
    void attach();
    void fallback();

    QPainter& context_;
    QColor text_;
    QColor mint_;
    QColor accent_;
    QColor base_;
};

const std::array<std::pair<std::string_view, DICOMGlyphPainter::Drawing>, kDICOMGlyphNames.size()>
    DICOMGlyphPainter::kDrawings{{
        {"archive", &DICOMGlyphPainter::archive},
        {"folder", &DICOMGlyphPainter::folder},
        {"disc", &DICOMGlyphPainter::disc},
        {"download", &DICOMGlyphPainter::download},
        {"save", &DICOMGlyphPainter::save},
        {"grid", &DICOMGlyphPainter::grid},
        {"overlays", &DICOMGlyphPainter::overlays},
        {"browse", &DICOMGlyphPainter::browse},
        {"window", &DICOMGlyphPainter::window},
        {"pan", &DICOMGlyphPainter::pan},
        {"zoom", &DICOMGlyphPainter::zoom},
        {"length", &DICOMGlyphPainter::length},
        {"rotate", &DICOMGlyphPainter::rotate},
        {"cine", &DICOMGlyphPainter::cine},
        {"mpr", &DICOMGlyphPainter::mpr},
        {"volume", &DICOMGlyphPainter::volume},
        {"sync", &DICOMGlyphPainter::sync},
        {"field", &DICOMGlyphPainter::field},
        {"cabinet", &DICOMGlyphPainter::cabinet},
        {"fullscreen", &DICOMGlyphPainter::fullscreen},
        {"help", &DICOMGlyphPainter::help},
        {"undo", &DICOMGlyphPainter::undo},
        {"back", &DICOMGlyphPainter::back},
        {"angle", &DICOMGlyphPainter::angle},
        {"ellipse", &DICOMGlyphPainter::ellipseTool},
        {"rectangle", &DICOMGlyphPainter::rectangleTool},
        {"arrow", &DICOMGlyphPainter::arrow},
        {"cobb", &DICOMGlyphPainter::cobb},
        {"finding", &DICOMGlyphPainter::finding},
        {"pen", &DICOMGlyphPainter::pen},
        {"crosshair", &DICOMGlyphPainter::crosshair},
        {"attach", &DICOMGlyphPainter::attach},
    }};

void DICOMGlyphPainter::draw(const QString& name) {
    // The bytes are held in a local because the string view built in the loop points into them.
    // The match is exact, case included.
    const QByteArray key = name.toUtf8();
    for (const auto& [glyph, drawing] : kDrawings)
        if (std::string_view(key.constData(), static_cast<std::size_t>(key.size())) == glyph) {
            (this->*drawing)();
            return;
        }
    // An unknown name still gets a visible mark, a plain circle; the return in the loop keeps it
    // from being drawn over a known glyph.
    fallback();
}

void DICOMGlyphPainter::stroke(const QPainterPath& path, const QColor& colour, qreal width) {
    // Round caps reach half the line width past the end points, so shapes have to stay that far
    // inside the box. A line of width 2.5 that ends at 30 can reach 31.25 of 32.
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    context_.strokePath(path, pen);
}

void DICOMGlyphPainter::fill(const QPainterPath& path, const QColor& colour) { context_.fillPath(path, colour); }

// The opaque ground goes first and hides whatever was drawn beneath, then comes the tint, then the
// outline in full colour. Drawings rely on this to tuck loose ends under a plate.
void DICOMGlyphPainter::plate(const QPainterPath& path, const QColor& colour, qreal opacity) {
    fill(path, CorvasseTheme::pine());
    fill(path, withOpacity(colour, opacity));
    stroke(path, colour, 1.9);
}

void DICOMGlyphPainter::line(std::initializer_list<QPointF> points, const QColor& colour, qreal width) {
    // The first point is dereferenced below, which an empty list does not allow.
    if (points.size() == 0) return;
    QPainterPath path;
    path.moveTo(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point) path.lineTo(*point);
    stroke(path, colour, width);
}

// A disc of radius 2.1 on a dark one of radius 2.8 leaves a rim of 0.7 units, which keeps the
// handle apart from the lines it sits on.
void DICOMGlyphPainter::handle(QPointF point) {
    fill(ellipse(QRectF(point.x() - 2.8, point.y() - 2.8, 5.6, 5.6)), base_);
    fill(ellipse(QRectF(point.x() - 2.1, point.y() - 2.1, 4.2, 4.2)), accent_);
}

// The box is halved at y = 16, and the two handles are one shape drawn 11 units apart, one in each
// half.
void DICOMGlyphPainter::archive() {
    plate(rounded({4, 4, 24, 24}, 4), text_, 0.04);
    line({{4, 16}, {28, 16}}, text_, 1.7);
    line({{12, 9}, {12, 10.6}, {20, 10.6}, {20, 9}}, accent_, 2.2);
    line({{12, 20}, {12, 21.6}, {20, 21.6}, {20, 20}}, accent_, 2.2);
}

void DICOMGlyphPainter::folder() {
    QPainterPath back;
    back.moveTo(3, 23);
    back.lineTo(3, 8);
    back.quadTo(3, 5, 6, 5);
    back.lineTo(12, 5);
    back.lineTo(15, 9);
    back.lineTo(25, 9);
    back.quadTo(28, 9, 28, 12);
    back.lineTo(28, 16);
    // The outline stays open. Its right end at (28, 16) falls inside the front plate, whose top
    // edge is at y = 13, so the plate drawn next covers it.
    stroke(back, text_, 2);
    plate(polygon({{3, 26}, {6, 13}, {30, 13}, {27, 26}}), mint_, 0.17);
}

void DICOMGlyphPainter::disc() {
    stroke(ellipse({3, 3, 26, 26}), text_, 2);
    plate(ellipse({12, 12, 8, 8}), accent_, 0.12);
    stroke(arc({16, 16}, 9, 24, 72), mint_, 2.5);
    // The second arc is the first turned by 180 degrees: 24 + 180 = 204 and 72 + 180 = 252. Both
    // run at radius 9, between the hub at 4 and the rim at 13.
    stroke(arc({16, 16}, 9, 204, 252), mint_, 2.5);
}

void DICOMGlyphPainter::download() {
    line({{16, 3}, {16, 20}}, accent_, 2.6);
    line({{8.5, 13}, {16, 20.5}, {23.5, 13}}, accent_, 2.6);
    line({{4, 19}, {4, 26}, {28, 26}, {28, 19}}, text_, 2.2);
}

void DICOMGlyphPainter::save() {
    plate(polygon({{4, 4}, {22, 4}, {28, 10}, {28, 28}, {4, 28}}), text_, 0.04);
    line({{10, 4}, {10, 12}, {21, 12}, {21, 4}}, text_, 1.8);
    line({{9, 28}, {9, 18}, {23, 18}, {23, 28}}, accent_, 2);
    line({{13, 22}, {19, 22}}, mint_, 1.6);
}

// Cells of 10 units with a gap of 4 fill the span from 4 to 28; the stronger tint sets the first
// one apart.
void DICOMGlyphPainter::grid() {
    plate(rounded({4, 4, 10, 10}, 2), accent_, 0.7);
    plate(rounded({18, 4, 10, 10}, 2), text_, 0.06);
    plate(rounded({4, 18, 10, 10}, 2), text_, 0.06);
    plate(rounded({18, 18, 10, 10}, 2), text_, 0.06);
}

void DICOMGlyphPainter::overlays() {
    line({{4, 11}, {4, 5}, {10, 5}}, accent_, 2);
    line({{22, 5}, {28, 5}, {28, 11}}, accent_, 2);
    line({{4, 21}, {4, 27}, {10, 27}}, accent_, 2);
    line({{22, 27}, {28, 27}, {28, 21}}, accent_, 2);
    line({{9.5, 23}, {15.5, 9}, {16.5, 9}, {22.5, 23}}, text_, 2.5);
    line({{12, 18.5}, {20, 18.5}}, text_, 2);
}

void DICOMGlyphPainter::browse() {
    line({{4, 17}, {4, 4}, {18, 4}}, mint_, 2);
    line({{8, 20}, {8, 8}, {22, 8}}, accent_, 2);
    // The three sheets step by 4 units, with corners at (4, 4), (8, 8) and (12, 12); just the
    // front one is a full plate.
    plate(rounded({12, 12, 16, 16}, 3), text_, 0.08);
    line({{16, 20}, {24, 20}}, accent_, 2);
}

void DICOMGlyphPainter::window() {
    const QPainterPath circle = ellipse({4, 4, 24, 24});
    context_.save();
    // Intersecting keeps a clip the caller may have set, where replacing it would let the fill
    // spill outside.
    context_.setClipPath(circle, Qt::IntersectClip);
    context_.fillRect(QRectF(4, 4, 12, 24), text_);
    QLinearGradient gradient(QPointF(16, 4), QPointF(26, 27));
    gradient.setColorAt(0, withOpacity(mint_, 0.55));
    gradient.setColorAt(1, base_);
    context_.fillRect(QRectF(16, 4, 12, 24), gradient);
    // The clip has to go before the outline is stroked, or the outer half of that line would be
    // cut away.
    context_.restore();
    stroke(circle, text_, 2);
    line({{16, 4}, {16, 28}}, text_, 1.5);
}

void DICOMGlyphPainter::pan() {
    line({{3, 16}, {29, 16}}, text_, 2.3);
    line({{16, 3}, {16, 29}}, text_, 2.3);
    line({{8, 11}, {3, 16}, {8, 21}}, accent_, 2.3);
    line({{24, 11}, {29, 16}, {24, 21}}, accent_, 2.3);
    line({{11, 8}, {16, 3}, {21, 8}}, mint_, 2.3);
    line({{11, 24}, {16, 29}, {21, 24}}, mint_, 2.3);
}

void DICOMGlyphPainter::zoom() {
    // The handle begins on the rim: (20, 20) is about 9.55 units from the lens centre (13.5, 13),
    // whose radius is 9.5. Drawn first, the part of its round cap that reaches into the lens is
    // covered by the plate.
    line({{20, 20}, {28, 28}}, accent_, 3.5);
    plate(ellipse({4, 3.5, 19, 19}), text_, 0.04);
    line({{9, 13}, {18, 13}}, mint_, 2);
    line({{13.5, 8.5}, {13.5, 17.5}}, mint_, 2);
}

void DICOMGlyphPainter::length() {
    line({{5, 5}, {27, 27}}, text_, 2.4);
    line({{2, 9}, {9, 2}}, accent_, 2.5);
    line({{23, 30}, {30, 23}}, accent_, 2.5);
    // The ticks start on the diagonal at 11, 16 and 21 and run 3 units up and to the right, square
    // to it.
    line({{11, 11}, {14, 8}}, mint_, 1.7);
    line({{16, 16}, {19, 13}}, mint_, 1.7);
    line({{21, 21}, {24, 18}}, mint_, 1.7);
}

void DICOMGlyphPainter::rotate() {
    plate(rounded({6, 13, 14, 14}, 3), text_, 0.06);
    QPainterPath turn;
    turn.moveTo(12, 6);
    turn.cubicTo(21, 4, 29, 10, 28, 21);
    stroke(turn, accent_, 2.4);
    line({{22.5, 16}, {28, 21}, {31, 15}}, accent_, 2.2);
}

void DICOMGlyphPainter::cine() {
    plate(rounded({3, 5, 26, 22}, 4), text_, 0.04);
    // The variable is a qreal because an int variable inside a braced QPointF would be a narrowing
    // conversion, which does not compile.
    for (qreal x : {7, 13, 19, 25}) {
        line({{x, 5}, {x, 8}}, text_, 1.6);
        line({{x, 24}, {x, 27}}, text_, 1.6);
    }
    fill(polygon({{13, 10}, {22, 16}, {13, 22}}), accent_);
}

void DICOMGlyphPainter::mpr() {
    plate(polygon({{16, 2}, {27, 8}, {27, 22}, {16, 28}}), text_, 0.06);
    plate(polygon({{5, 8}, {16, 2}, {16, 28}, {5, 22}}), mint_, 0.12);
    plate(polygon({{2, 17}, {16, 11}, {30, 17}, {16, 24}}), accent_, 0.43);
    // The upright planes share the edge x = 16, but the horizontal plate just drawn hides it
    // between y = 11 and y = 24, so it is drawn again on top.
    line({{16, 3}, {16, 28}}, text_, 1.6);
}

void DICOMGlyphPainter::volume() {
    const QPainterPath hexagon = polygon({{16, 2.5}, {28, 9}, {28, 23}, {16, 29.5}, {4, 23}, {4, 9}});
    // The whole hexagon gets the panel colour first; tinting the top at 0.7 and the left face at
    // 0.24 while leaving the right face bare gives three shades.
    fill(hexagon, CorvasseTheme::panel());
    fill(polygon({{16, 2.5}, {28, 9}, {16, 15.5}, {4, 9}}), withOpacity(accent_, 0.7));
    fill(polygon({{4, 9}, {16, 15.5}, {16, 29.5}, {4, 23}}), withOpacity(accent_, 0.24));
    stroke(hexagon, text_, 1.9);
    line({{4, 9}, {16, 15.5}, {28, 9}}, text_, 1.6);
    line({{16, 15.5}, {16, 29}}, text_, 1.6);
}

void DICOMGlyphPainter::sync() {
    QPainterPath upper;
    upper.moveTo(4, 15);
    upper.cubicTo(5, 2, 21, 0, 27, 12);
    stroke(upper, text_, 2.3);
    // The same curve turned half a turn about the centre.
    QPainterPath lower;
    // Each point is (32 − x, 32 − y) of its partner, so (4, 15) becomes (28, 17). The two
    // arrowheads below are paired in the same way, and a change to one half has to be mirrored in
    // the other.
    lower.moveTo(28, 17);
    lower.cubicTo(27, 30, 11, 32, 5, 20);
    stroke(lower, accent_, 2.3);
    line({{20, 12}, {27, 12}, {27, 5}}, text_, 2.3);
    line({{12, 20}, {5, 20}, {5, 27}}, accent_, 2.3);
}

void DICOMGlyphPainter::field() {
    line({{4, 21}, {16, 28}, {28, 21}}, text_, 2);
    line({{4, 16}, {16, 23}, {28, 16}}, mint_, 2);
    plate(polygon({{3, 10}, {16, 3}, {29, 10}, {16, 17}}), accent_, 0.15);
    line({{10, 10}, {22, 10}}, text_, 1.7);
    line({{16, 7}, {16, 13}}, text_, 1.7);
}

void DICOMGlyphPainter::cabinet() {
    stroke(ellipse({8, 3, 12, 12}), text_, 2.1);
    QPainterPath shoulder;
    shoulder.moveTo(3, 27);
    shoulder.quadTo(5, 17, 18, 19);
    stroke(shoulder, text_, 2.2);
    line({{19, 23.5}, {29, 23.5}}, accent_, 2.6);
    line({{24, 18.5}, {24, 28.5}}, accent_, 2.6);
}

void DICOMGlyphPainter::fullscreen() {
    QPainterPath corner;
    corner.moveTo(5, 13);
    corner.lineTo(5, 5);
    corner.lineTo(13, 5);
    const QColor colours[] = {text_, accent_, text_, accent_};
    for (int quarter = 0; quarter < 4; ++quarter) {
        QTransform turn;
        // The calls take effect on a point in reverse order: the centre moves to the origin, the
        // corner turns, and the centre moves back. In the first quarter turn (5, 5) becomes (−11,
        // −11), then (11, −11), and ends at (27, 5), the top right corner.
        turn.translate(16, 16);
        turn.rotate(90.0 * quarter);
        turn.translate(-16, -16);
        stroke(turn.map(corner), colours[quarter], 2.4);
    }
}

void DICOMGlyphPainter::help() {
    stroke(ellipse({3, 3, 26, 26}), text_, 2);
    const QFont font = themeFontOfSize(22, QFont::DemiBold);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    // The text is laid out from its baseline and its extent depends on the font, so the mark is
    // centred by its measured bounds, at (16, 15.5), half a unit above the middle.
    const QRectF bounds = mark.boundingRect();
    fill(mark.translated(QPointF(16, 15.5) - bounds.center()), accent_);
}

void DICOMGlyphPainter::undo() {
    QPainterPath path;
    path.moveTo(5, 11);
    path.lineTo(19, 11);
    path.cubicTo(31, 11, 31, 26, 19, 26);
    path.lineTo(15, 26);
    stroke(path, text_, 2.4);
    line({{11, 4}, {4, 11}, {11, 18}}, accent_, 2.4);
}

void DICOMGlyphPainter::back() {
    line({{4, 16}, {28, 16}}, text_, 2.6);
    line({{14, 6}, {4, 16}, {14, 26}}, accent_, 2.6);
}

void DICOMGlyphPainter::angle() {
    line({{25, 3}, {5, 26}, {29, 26}}, text_, 2.1);
    // The angle matches the slanted side: from (5, 26) to (25, 3) it goes 20 across and 23 up,
    // which is about −49 degrees with y pointing down. Moving an end point means working it out
    // again.
    stroke(arc({5, 26}, 11, -49, 0), accent_, 2);
    for (QPointF point : {QPointF(25, 3), QPointF(5, 26), QPointF(29, 26)}) handle(point);
}

void DICOMGlyphPainter::ellipseTool() {
    plate(ellipse({3, 6, 26, 20}), text_, 0.04);
    // The handles mark opposite corners of the bounding box, (3, 6) and (29, 26), and so lie off
    // the curve itself.
    handle({3, 6});
    handle({29, 26});
}

void DICOMGlyphPainter::rectangleTool() {
    plate(rounded({3, 6, 26, 20}, 1), text_, 0.04);
    handle({3, 6});
    handle({29, 26});
}

void DICOMGlyphPainter::arrow() {
    line({{5, 5}, {27, 27}}, text_, 2.5);
    line({{5, 16}, {5, 5}, {16, 5}}, accent_, 2.5);
}

void DICOMGlyphPainter::cobb() {
    line({{4, 3}, {28, 11}}, text_, 2);
    line({{5, 29}, {28, 21}}, text_, 2);
    line({{10, 5}, {16, 16}, {10, 27}}, mint_, 1.6);
    line({{23, 7}, {16, 16}, {23, 25}}, mint_, 1.6);
    for (QPointF point : {QPointF(4, 3), QPointF(28, 11), QPointF(5, 29), QPointF(28, 21)}) handle(point);
}

void DICOMGlyphPainter::finding() {
    // One list serves both the outline and the handles, so the handles stay on the corners when
    // the shape is edited.
    const std::initializer_list<QPointF> vertices{{4, 14}, {11, 4}, {25, 7}, {29, 20}, {17, 28}, {6, 24}};
    plate(polygon(vertices), accent_, 0.2);
    for (QPointF point : vertices) handle(point);
}

void DICOMGlyphPainter::pen() {
    plate(polygon({{5, 21}, {23, 3}, {29, 9}, {11, 27}, {3, 29}}), text_, 0.12);
    line({{19, 7}, {25, 13}}, accent_, 2.3);
    line({{5, 21}, {11, 27}}, accent_, 2);
}

void DICOMGlyphPainter::crosshair() {
    stroke(ellipse({6, 6, 20, 20}), text_, 2);
    line({{16, 2}, {16, 9}}, mint_, 2);
    line({{16, 23}, {16, 30}}, mint_, 2);
    line({{2, 16}, {9, 16}}, mint_, 2);
    line({{23, 16}, {30, 16}}, mint_, 2);
    // The four arms stop 7 units short of the centre, which leaves this handle standing free.
    handle({16, 16});
}

void DICOMGlyphPainter::attach() {
    QPainterPath clip;
    clip.moveTo(21, 11);
    clip.lineTo(12, 20);
    clip.cubicTo(9, 23, 12, 26, 15, 23);
    clip.lineTo(26, 12);
    clip.cubicTo(32, 6, 24, -2, 18, 4);
    clip.lineTo(6, 16);
    // Control points such as (24, −2) and (10, 35) lie outside the box, but the curve does not
    // pass through them. It turns back near y = 1.9 at the top and y = 30.2 at the bottom, which
    // leaves room for half the line width.
    clip.cubicTo(-1, 24, 10, 35, 18, 28);
    clip.lineTo(29, 17);
    stroke(clip, mint_, 2.5);
}

void DICOMGlyphPainter::fallback() { stroke(ellipse({4, 4, 24, 24}), text_, 2); }

// Draws the badge over the lower left of the glyph, with the given buttons coloured. A number
// without a region here adds no colour, though the plain body still appears.
void DICOMGlyphPainter::mouse(const std::set<int>& buttons) {
    struct Region {
        int button;
        QRectF rect;
        QColor colour;
    };
    // The regions tile the body exactly: 5.75 + 5.75 makes its width of 11.5, and the heights 7.5
    // + 4.5 + 4.5 make 16.5. Button 2 is absent because its wheel straddles the upper two and is
    // drawn separately.
    static const Region kRegions[] = {
        {0, {1, 14.5, 5.75, 7.5}, QColor::fromRgbF(1, 0.83f, 0.03f)},
        {1, {6.75, 14.5, 5.75, 7.5}, QColor::fromRgbF(1, 0.55f, 0.62f)},
        {3, {1, 22, 11.5, 4.5}, QColor::fromRgbF(0.29f, 0.71f, 0.97f)},
        {4, {1, 26.5, 11.5, 4.5}, QColor::fromRgbF(0.75f, 0.44f, 0.99f)},
    };
    const QPainterPath body = rounded({1, 14.5, 11.5, 16.5}, 5.2);
    fill(body, text_);
    context_.save();
    // The regions are square-cornered, so the clip trims them to the rounded body. It is lifted
    // again before the lines, which would lose their outer half at the edge.
    context_.setClipPath(body, Qt::IntersectClip);
    for (const Region& region : kRegions)
        if (buttons.count(region.button)) context_.fillRect(region.rect, region.colour);
    context_.restore();
    line({{1, 22}, {12.5, 22}}, base_, 0.85);
    line({{6.75, 14.5}, {6.75, 22}}, base_, 0.85);
    // The wheel is centred on the divider, as 4.8 + 3.9 / 2 = 6.75, and therefore has to be drawn
    // after it.
    if (buttons.count(2)) {
        const QPainterPath wheel = rounded({4.8, 16.5, 3.9, 6.5}, 1.2);
        fill(wheel, QColor::fromRgbF(0.44f, 0.85f, 0.03f));
        stroke(wheel, base_, 0.8);
    }
    // The lower part is divided only when one of its two buttons is in use.
    if (buttons.count(3) || buttons.count(4)) line({{1.5, 26.5}, {12, 26.5}}, base_, 0.7);
    stroke(body, base_, 1.15);
}

/// Paints the glyph at each size and mode an icon asks for (dimmed when disabled).
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString name, std::set<int> buttons) : name_(std::move(name)), buttons_(std::move(buttons)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        // Scales the opacity already set on the painter, so a caller drawing at 0.5 gets 0.2 for a
        // disabled icon.
        if (mode == QIcon::Disabled) painter->setOpacity(painter->opacity() * 0.4);
        paintDICOMGlyph(*painter, rect, name_, buttons_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Size is in logical pixels: 24 by 24 at scale 2 makes a pixmap of 48 by 48 with ratio 2,
        // and the painter still works in a rectangle of 24 by 24.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, and the glyph does not cover its whole square.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // The caller owns the copy, which carries its own name and button set.
    QIconEngine* clone() const override { return new GlyphIconEngine(name_, buttons_); }
    // Identifies the kind of engine, not the glyph, so icons with different names return the same
    // key.
    QString key() const override { return QStringLiteral("varnholt-glyph"); }

private:
    QString name_;
    std::set<int> buttons_;
};

}  // namespace

void paintDICOMGlyph(QPainter& painter, const QRectF& frame, const QString& name, const std::set<int>& buttons) {
    // The glyph stays square in the middle of the frame. A frame of 40 by 24 gives a side of 24, a
    // shift of 8 to the right and a scale of 0.75.
    const qreal side = std::min(frame.width(), frame.height());
    // An empty frame draws nothing, and the scale below is kept above zero.
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(frame.left() + (frame.width() - side) / 2, frame.top() + (frame.height() - side) / 2);
    // Scaling follows the shift, because the offsets above are in the frame's units and not in box
    // units.
    painter.scale(side / 32, side / 32);
    DICOMGlyphPainter glyph(painter);
    glyph.draw(name);
    if (!buttons.empty()) glyph.mouse(buttons);
    painter.restore();
}

QIcon dicomGlyphIcon(const QString& name, const std::set<int>& buttons) {
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(name, buttons));
}

DICOMToolbarGlyph::DICOMToolbarGlyph(QString name, std::set<int> buttons, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), buttons_(std::move(buttons)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Pointer events pass through to the widget beneath, so the symbol does not swallow clicks or
    // hovering meant for its control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void DICOMToolbarGlyph::setGlyph(QString name, std::set<int> buttons) {
    // Callers may set the same glyph repeatedly; no repaint is requested unless the name or the
    // buttons differ.
    if (name == name_ && buttons == buttons_) return;
    name_ = std::move(name);
    buttons_ = std::move(buttons);
    update();
}

void DICOMToolbarGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDICOMGlyph(painter, rect(), name_, buttons_);
}

}  // namespace varnholt
