// The instrument drawings: each of the twelve has a picture of its own, the 48-unit grid
// scales into the largest centred square (line widths with it), the drawing takes the
// caller's colour, and the whole set matches its golden image.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "golden_image.h"
#include "theme/instrument_glyph.h"
#include "simulator/surgical_tool.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {
namespace {

constexpr int kSide = 96;  // 2 pixels per design unit
const QColor kInk(200, 40, 30);

QImage drawn(SurgicalTool tool, QSizeF size = {kSide, kSide}, const QColor& colour = kInk) {
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintInstrumentGlyph(painter, QRectF(QPointF(0, 0), size), tool, colour);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

/// The colour at a point given in design units of a glyph drawn `side` pixels wide.
QColor at(const QImage& image, qreal x, qreal y, qreal side = kSide) {
    const qreal scale = side / kInstrumentGlyphGrid;
    return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

/// Mostly covered, in the ink's colour (thin lines never cover a whole pixel).
bool inked(const QColor& colour, const QColor& ink = kInk) {
    return colour.alpha() >= 160 && std::abs(colour.red() - ink.red()) <= 3 &&
           std::abs(colour.green() - ink.green()) <= 3 && std::abs(colour.blue() - ink.blue()) <= 3;
}

std::string nameOf(SurgicalTool tool) { return std::string(rawValue(tool)); }

TEST(InstrumentGlyph, EveryInstrumentHasItsOwnDrawing) {
    const QImage empty = blank({kSide, kSide});
    std::vector<QImage> images;
    for (SurgicalTool tool : allSurgicalTools()) {
        const QImage image = drawn(tool);
        EXPECT_NE(image, empty) << nameOf(tool);
        for (std::size_t other = 0; other < images.size(); ++other)
            EXPECT_NE(image, images[other]) << nameOf(tool) << " looks like " << nameOf(allSurgicalTools()[other]);
        images.push_back(image);
    }
}

TEST(InstrumentGlyph, ShapesFollowTheirOperations) {
    struct Probe {
        SurgicalTool tool;
        qreal x, y;
        bool ink;
        const char* why;
    };
    const Probe probes[] = {
        {SurgicalTool::pointer, 24.5, 14, true, "the last segment runs back to the first point"},
        {SurgicalTool::pointer, 18, 22, false, "inside the arrow: a line, not a fill"},
        {SurgicalTool::drill, 40, 9, true, "the burr is a filled circle"},
        {SurgicalTool::probe, 42, 11, true, "the probe's filled tip"},
        {SurgicalTool::kerrison, 9, 38, false, "the finger ring is only outlined"},
        {SurgicalTool::kerrison, 5, 37, true, "on the ring's outline"},
        {SurgicalTool::scalpel, 19 + 1.6, 30 + 1.2, true, "the 5-unit handle reaches 2 units off its axis"},
        {SurgicalTool::scalpel, 19 + 2.4, 30 + 1.8, false, "but not 3 units"},
        {SurgicalTool::cottonoid, 21, 21, true, "the crossing threads of the pad"},
        {SurgicalTool::cottonoid, 18, 18, false, "between the threads"},
        {SurgicalTool::cottonoid, 9, 20, true, "on the pad's outline"},
        {SurgicalTool::suture, 46, 8, true, "the end of the needle's thread"},
    };
    for (const Probe& probe : probes) {
        const QImage image = drawn(probe.tool);
        const QColor colour = at(image, probe.x, probe.y);
        if (probe.ink)
            EXPECT_TRUE(inked(colour)) << nameOf(probe.tool) << ": " << probe.why;
        else
            EXPECT_EQ(colour.alpha(), 0) << nameOf(probe.tool) << ": " << probe.why;
    }
}

TEST(InstrumentGlyph, FillsTheLargestCentredSquare) {
    for (const QSizeF empty : {QSizeF(0, 64), QSizeF(64, 0), QSizeF(-5, 64)}) {
        QImage image = blank({64, 64});
        QPainter painter(&image);
        paintInstrumentGlyph(painter, QRectF(QPointF(0, 0), empty), SurgicalTool::drill, kInk);
        painter.end();
        EXPECT_EQ(image, blank({64, 64}));
    }
    // Offered 80 × 40 it becomes a centred 40 × 40 square at scale 40 / 48.
    const QImage square = drawn(SurgicalTool::microscope, {40, 40});
    const QImage wide = drawn(SurgicalTool::microscope, {80, 40});
    const QImage tall = drawn(SurgicalTool::microscope, {40, 80});
    EXPECT_EQ(wide.copy(20, 0, 40, 40), square);
    EXPECT_EQ(tall.copy(0, 20, 40, 40), square);
    EXPECT_EQ(wide.copy(0, 0, 20, 40), blank({20, 40}));
    EXPECT_EQ(wide.copy(60, 0, 20, 40), blank({20, 40}));
    // Offered 58 × 58 it draws at scale 58 / 48: the burr sits at (40, 9) design units.
    const QImage drill = drawn(SurgicalTool::drill, {58, 58});
    EXPECT_TRUE(inked(at(drill, 40, 9, 58)));
    EXPECT_EQ(at(drill, 47, 1, 58).alpha(), 0);
}

TEST(InstrumentGlyph, ViewDrawsInItsForegroundAndStaysOutOfTheWay) {
    InstrumentGlyph glyph(SurgicalTool::probe);
    EXPECT_EQ(glyph.sizeHint(), QSize(48, 48));
    EXPECT_TRUE(glyph.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(glyph.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(glyph.accessibleName().isEmpty());

    glyph.resize(kSide, kSide);
    setForeground(&glyph, CorvasseTheme::mint());
    const QImage probe = glyph.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(inked(at(probe, 42, 11), CorvasseTheme::mint()));

    glyph.setTool(SurgicalTool::drill);
    EXPECT_EQ(glyph.tool(), SurgicalTool::drill);
    const QImage drill = glyph.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(inked(at(drill, 40, 9), CorvasseTheme::mint()));
    EXPECT_TRUE(inked(at(probe, 30, 15.5), CorvasseTheme::mint()));
    EXPECT_EQ(at(drill, 30, 15.5).alpha(), 0);  // the probe's shaft is gone
}

TEST(InstrumentGlyph, TheTwelveAsGolden) {
    // Four columns of 64-pixel cells in declaration order, in the theme's text colour on
    // the window background, as the instruments screen shows them.
    constexpr int kCell = 64;
    constexpr int kColumns = 4;
    QImage image(kColumns * kCell, 3 * kCell, QImage::Format_ARGB32_Premultiplied);
    image.fill(CorvasseTheme::base());
    QPainter painter(&image);
    int index = 0;
    for (SurgicalTool tool : allSurgicalTools()) {
        const QRectF cell((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
        paintInstrumentGlyph(painter, cell.adjusted(4, 4, -4, -4), tool, CorvasseTheme::text());
        ++index;
    }
    painter.end();
    EXPECT_TRUE(test::matchesGolden(image, QStringLiteral("instrument-glyphs")));
}

}  // namespace
}  // namespace varnholt
