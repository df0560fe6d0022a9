/*
 * Measures and paints the strip's rows from ready-made texts and thumbnail looks, without touching
 * the workspace. Each height function adds up the same paddings, fonts and wrapped text heights
 * that the matching paint function steps through, so a row gets exactly the space its painting
 * needs. The two sides have to be changed together, and both must be given the same strip width.
 * Wrapped text goes through wrappedHeight for its size and drawWrapped for its drawing; pictures
 * go through drawBitmap. Some paint functions leave their font and pen set on the painter, so the
 * caller has to save and restore it.
 */
#include "panels/dicom_preview_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

// These distances feed both the height functions and the painting, so changing one moves the
// content and resizes the row together.
constexpr int kPatientPadX = 7;
constexpr int kPatientPadY = 5;
constexpr int kPatientMinHeight = 42;
constexpr int kPersonIcon = 18;
constexpr int kPersonGap = 6;
constexpr int kStudyPad = 6;
constexpr int kStudySpacing = 3;
constexpr int kCardMarginX = 5;
constexpr int kCardMarginY = 3;
constexpr int kCardPadX = 4;
constexpr int kCardPadY = 6;
constexpr int kCardSpacing = 5;
constexpr int kTitleSpacing = 4;
constexpr qreal kCardRadius = 8;
constexpr int kSliceHeaderPad = 6;
constexpr int kSliceRowPad = 3;
const QColor kSliceNumber(255, 255, 0);

QFont nameFont() { return themeFontOfSize(12, QFont::DemiBold); }
QFont smallFont(QFont::Weight weight = QFont::Normal) { return themeFontOfSize(11, weight); }

/// Height of `text` wrapped into `width`, at most `lines` lines.
int wrappedHeight(const QFont& font, const QString& text, int width, int lines) {
    const QFontMetrics metrics(font);
    // The height of 100000 leaves the text room to wrap in full, so the measured height is the
    // true one before it is capped. The width is kept at 1 or more so that a very narrow strip
    // still gives a usable rectangle.
    const int wrapped = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height();
    // With a line spacing of 15 and two lines allowed, text that wraps to 60 is given 30, and
    // drawWrapped cuts off the rest.
    return std::min(wrapped, lines * metrics.lineSpacing());
}

/// Draws `text` wrapped into `rect` (clipped to it) in `font` and `colour`.
void drawWrapped(QPainter& painter, const QRect& rect, int flags, const QFont& font, const QColor& colour,
                 const QString& text) {
    painter.save();
    // Intersecting keeps the clip the caller has set. Text beyond the rectangle is cut without an
    // ellipsis.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags | Qt::TextWordWrap, text);
    painter.restore();
}

// What is left beside the icon: a width of 200 gives 200 - 14 - 18 - 6 = 162. The height and the
// painting both use it, so the name wraps at the same place in each.
int patientTextWidth(int width) { return width - 2 * kPatientPadX - kPersonIcon - kPersonGap; }

int patientBlockHeight(const DICOMStudyHeaderText& text, int width) {
    int column = wrappedHeight(nameFont(), text.patient, patientTextWidth(width), 2);
    // The 2 is the gap between the name and the birth date; paintStudyHeader uses the same gap.
    if (text.birthDate) column += 2 + QFontMetrics(smallFont()).height();
    // A short name is padded up to the minimum: a column of 31 needs 41 with its padding and gets
    // 42.
    return std::max(kPatientMinHeight, column + 2 * kPatientPadY);
}

// One line of the study block with its look; `lines` is the most rows its text may wrap onto.
struct StudyLine {
    QString text;
    QFont font;
    QColor colour;
    int lines;
};

// Measuring and painting both take their lines from here, so they cannot disagree about which ones
// exist. The summary is always added, which means the list is never empty.
std::vector<StudyLine> studyLines(const DICOMStudyHeaderText& text) {
    std::vector<StudyLine> lines;
    if (text.date) lines.push_back({*text.date, smallFont(QFont::DemiBold), CorvasseTheme::text(), 1});
    if (text.study) lines.push_back({*text.study, smallFont(), CorvasseTheme::text(), 2});
    lines.push_back({text.summary, smallFont(QFont::Medium), CorvasseTheme::mint(), 1});
    return lines;
}

int studyBlockHeight(const DICOMStudyHeaderText& text, int width) {
    int height = 2 * kStudyPad;
    const auto lines = studyLines(text);
    for (const StudyLine& line : lines)
        height += wrappedHeight(line.font, line.text, width - 2 * kStudyPad, line.lines);
    // Gaps lie between lines only, so three lines add two gaps, 6 in total. The subtraction relies
    // on the list having at least one entry.
    return height + kStudySpacing * static_cast<int>(lines.size() - 1);
}

void drawBitmap(QPainter& painter, const QRect& square, const DICOMThumbnailLook& look) {
    const QRectF target = thumbnailRect(QRectF(square), look.ratio);
    // Without a bitmap, or with no area to draw into, the square keeps the background the caller
    // painted.
    if (target.isEmpty() || !look.bitmap) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip is set before the mirroring below, so it is taken in the row's own coordinates and
    // holds back a picture larger than the square.
    painter.setClipRect(square, Qt::IntersectClip);
    // The three steps send y to 2c - y, where c is the centre: with c at 50, y = 20 lands on 80.
    // The target rectangle maps onto itself, so the same rectangle serves both cases.
    if (look.mirrored) {
        // Mirrored top to bottom about the picture's centre.
        painter.translate(0, target.center().y());
        painter.scale(1, -1);
        painter.translate(0, -target.center().y());
    }
    painter.drawImage(target, *look.bitmap);
    painter.restore();
}

void innerBorder(QPainter& painter, const QRect& rect, const QColor& colour) {
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half a pixel puts the one-pixel pen on pixel centres, which keeps the whole
    // line inside `rect`.
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

}  // namespace

// Rounded to the nearest pixel: a strip of 200 gives 136.
int thumbnailSide(int width) { return static_cast<int>(std::lround(0.68 * width)); }

int studyHeaderHeight(const DICOMStudyHeaderText& text, int width) {
    // The 1 is the rule between the patient and study blocks.
    return patientBlockHeight(text, width) + 1 + studyBlockHeight(text, width);
}

// The title does not enter the height because it is shortened to one row, so every card in a strip
// of the same width is equally tall. The sum must match the offsets in seriesCardSquare.
int seriesCardHeight(int width) {
    return 2 * kCardMarginY + 2 * kCardPadY + QFontMetrics(smallFont(QFont::Medium)).height() + kCardSpacing +
           thumbnailSide(width);
}

int sliceHeaderHeight() { return QFontMetrics(smallFont(QFont::Bold)).height() + 2 * kSliceHeaderPad; }

int sliceRowHeight(int width) { return thumbnailSide(width) + 2 * kSliceRowPad; }

// `rect` should have the height studyHeaderHeight gives for its width: the patient block takes its
// measured height and the study block whatever is left.
void paintStudyHeader(QPainter& painter, const QRect& rect, const DICOMStudyHeaderText& text) {
    const int width = rect.width();
    const int patientHeight = patientBlockHeight(text, width);
    const QRect patient(rect.x(), rect.y(), width, patientHeight);
    painter.fillRect(patient, CorvasseTheme::panel());
    // The icon is rendered at the device's pixel ratio so that it stays sharp on high-density
    // screens.
    const QPixmap person = symbolPixmap(QStringLiteral("person.crop.circle"), {kPersonIcon, kPersonIcon},
                                        CorvasseTheme::mint(), painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPoint(patient.x() + kPatientPadX, patient.center().y() - kPersonIcon / 2), person);

    const int textX = patient.x() + kPatientPadX + kPersonIcon + kPersonGap;
    const int textWidth = patientTextWidth(width);
    const int nameHeight = wrappedHeight(nameFont(), text.patient, textWidth, 2);
    const int birthHeight = text.birthDate ? 2 + QFontMetrics(smallFont()).height() : 0;
    // Name and birth date are centred as one block, so a name without a date still sits level with
    // the icon.
    int y = patient.center().y() - (nameHeight + birthHeight) / 2;
    drawWrapped(painter, QRect(textX, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignTop, nameFont(),
                CorvasseTheme::text(), text.patient);
    if (text.birthDate)
        drawWrapped(painter, QRect(textX, y + nameHeight + 2, textWidth, birthHeight - 2), Qt::AlignLeft | Qt::AlignTop,
                    smallFont(), CorvasseTheme::muted(), *text.birthDate);

    painter.fillRect(QRect(rect.x(), patient.bottom() + 1, width, 1), CorvasseTheme::line());
    // QRect::bottom() is the last row inside the rectangle. For a header at 0 with height 100 and
    // a patient block of 42, bottom is 41, the rule takes row 42, and the study block starts at 43
    // with height 99 - 41 - 1 = 57.
    const QRect study(rect.x(), patient.bottom() + 2, width, rect.bottom() - patient.bottom() - 1);
    painter.fillRect(study, CorvasseTheme::pine());
    y = study.y() + kStudyPad;
    for (const StudyLine& line : studyLines(text)) {
        const int height = wrappedHeight(line.font, line.text, width - 2 * kStudyPad, line.lines);
        drawWrapped(painter, QRect(study.x() + kStudyPad, y, width - 2 * kStudyPad, height),
                    Qt::AlignHCenter | Qt::AlignTop, line.font, line.colour, line.text);
        y += height + kStudySpacing;
    }
    // The rule along the bottom edge.
    painter.fillRect(QRect(rect.x(), rect.bottom(), width, 1), CorvasseTheme::line());
}

QRect seriesCardSquare(const QRect& rect, int width) {
    const int side = thumbnailSide(width);
    // The vertical steps repeat those of the card painting: margin, padding, title row, gap. A
    // change to the title font or the spacing has to reach both places and seriesCardHeight.
    const int top =
        rect.y() + kCardMarginY + kCardPadY + QFontMetrics(smallFont(QFont::Medium)).height() + kCardSpacing;
    return QRect(rect.x() + (rect.width() - side) / 2, top, side, side);
}

// `width` sets the sizes and `rect` the position, so the card stays centred when the row is wider
// than the strip width it was measured for.
void paintSeriesCard(QPainter& painter, const QRect& rect, int width, const DICOMSeriesCardContent& card) {
    const int cardWidth = std::max(width - 10, 1);
    const QRectF shape(rect.x() + (rect.width() - cardWidth) / 2.0, rect.y() + kCardMarginY, cardWidth,
                       rect.height() - 2 * kCardMarginY);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.fillPath(outline, card.selected ? CorvasseTheme::panel() : CorvasseTheme::pine());
    painter.setPen(QPen(card.selected ? CorvasseTheme::accent() : CorvasseTheme::line(), 1));
    painter.drawPath(outline);
    painter.restore();

    // The title row.
    const QFont titleFont = smallFont(QFont::Medium);
    const QFontMetrics metrics(titleFont);
    int x = static_cast<int>(shape.x()) + kCardPadX;
    const int right = static_cast<int>(shape.right()) - kCardPadX;
    const int top = static_cast<int>(shape.y()) + kCardPadY;
    if (card.selected) {
        // The tick is two pixels smaller than the title row and starts one pixel down, which
        // centres it. Its width is then taken from the room for the title.
        const int side = metrics.height() - 2;
        painter.drawPixmap(QPoint(x, top + 1),
                           symbolPixmap(QStringLiteral("checkmark.circle.fill"), {side, side}, CorvasseTheme::accent(),
                                        painter.device()->devicePixelRatioF()));
        x += side + kTitleSpacing;
    }
    painter.setFont(titleFont);
    painter.setPen(card.selected ? CorvasseTheme::text() : CorvasseTheme::muted());
    // On a very narrow card the tick may use up the row; the width then stops at 0 instead of
    // turning negative.
    const QRect titleRect(x, top, std::max(right - x, 0), metrics.height());
    // Shortening in the middle keeps both the start and the end of a long title readable.
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(card.title, Qt::ElideMiddle, titleRect.width()));

    // The thumbnail square with its frame count.
    const QRect square = seriesCardSquare(rect, width);
    // Black stays visible around a picture that does not fill the square.
    painter.fillRect(square, Qt::black);
    if (card.look.bitmap) {
        drawBitmap(painter, square, card.look);
    } else {
        const int side = 22;
        painter.drawPixmap(square.center() - QPoint(side / 2, side / 2),
                           symbolPixmap(QStringLiteral("square.stack.3d.up"), {side, side}, CorvasseTheme::muted(),
                                        painter.device()->devicePixelRatioF()));
    }
    const QFont badgeFont = themeFontOfSize(10, QFont::Bold);
    const QFontMetrics badgeMetrics(badgeFont);
    const QString count = QString::number(card.frameCount);
    // The badge leaves 4 pixels on either side of the number and 1 above and below it.
    const QSize badgeSize(badgeMetrics.horizontalAdvance(count) + 8, badgeMetrics.height() + 2);
    // The + 1 makes up for right() and bottom() being the last pixel inside. With right() at 99
    // and a badge 20 wide, x is 77, the badge covers 77 to 96, and three pixels stay free.
    const QRect badge(square.right() - 3 - badgeSize.width() + 1, square.bottom() - 3 - badgeSize.height() + 1,
                      badgeSize.width(), badgeSize.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CorvasseTheme::base());
    painter.drawRoundedRect(badge, 3, 3);
    painter.restore();
    painter.setFont(badgeFont);
    painter.setPen(CorvasseTheme::mint());
    painter.drawText(badge, Qt::AlignCenter, count);
    // Drawn last so that neither the picture nor the badge covers the border.
    innerBorder(painter, square, CorvasseTheme::line());
}

QString sliceHeaderTitle(int activePanel) { return QStringLiteral("Срезы · ") + QString::number(activePanel + 1); }

void paintSliceHeader(QPainter& painter, const QRect& rect, int activePanel) {
    painter.fillRect(rect, CorvasseTheme::panel());
    const QFont font = smallFont(QFont::Bold);
    const QFontMetrics metrics(font);
    const QString title = sliceHeaderTitle(activePanel);
    const int side = metrics.height() - 2;
    const int contentWidth = side + 4 + metrics.horizontalAdvance(title);
    // Icon and title are centred together; when they do not fit, they start at the left edge and
    // lose their end, not their beginning.
    int x = rect.x() + std::max((rect.width() - contentWidth) / 2, 0);
    painter.drawPixmap(QPoint(x, rect.center().y() - side / 2),
                       symbolPixmap(QStringLiteral("rectangle.stack"), {side, side}, CorvasseTheme::mint(),
                                    painter.device()->devicePixelRatioF()));
    x += side + 4;
    painter.setFont(font);
    painter.setPen(CorvasseTheme::mint());
    painter.drawText(QRect(x, rect.y(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void paintSliceRow(QPainter& painter, const QRect& rect, int width, int index, bool current,
                   const DICOMThumbnailLook& look) {
    const int side = thumbnailSide(width);
    // The vertical padding here is the one sliceRowHeight adds twice, so the square fills the row
    // between its two pads.
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + kSliceRowPad, side, side);
    painter.fillRect(square, Qt::black);
    drawBitmap(painter, square, look);
    const QFont font = themeMonospacedFont(TextStyle::caption);
    const QFontMetrics metrics(font);
    const QString number = QString::number(index + 1);
    const QSize size(metrics.horizontalAdvance(number) + 4, metrics.height() + 4);
    // The number sits flush in the corner, on its own black field so that it can be read over a
    // bright picture.
    const QRect label(square.right() - size.width() + 1, square.bottom() - size.height() + 1, size.width(),
                      size.height());
    painter.fillRect(label, Qt::black);
    painter.setFont(font);
    painter.setPen(kSliceNumber);
    painter.drawText(label, Qt::AlignCenter, number);
    // The border follows the number field, which reaches the square's edge and would otherwise
    // hide the corner of the current slice's outline.
    innerBorder(painter, square, current ? CorvasseTheme::accent() : CorvasseTheme::line());
}

}  // namespace varnholt
