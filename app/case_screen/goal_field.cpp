/*
 * Sizes a plain-text editor by its laid-out text and paints the theme's input ground behind it. A
 * change of the document size or of the widget's width leads to refreshLines, which clamps the
 * line count and asks the parent layout for a new height through sizeHint. Separately, the
 * animator follows hover, focus and enabled state, and the paint step draws whatever colours it
 * currently shows.
 */
#include "case_screen/goal_field.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "theme/corvasse_theme.h"
#include "theme/input_surface.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kFewestLines = 2;
constexpr int kMostLines = 4;

}  // namespace

GoalField::GoalField(const QString& prompt, QWidget* parent)
    : PlainTextEditor(parent),
      animator_(
          this, [this](int durationMs) { refreshSurface(durationMs); }, kHoverAnimationMs) {
    setAccessibleName(prompt);
    setPlaceholderText(prompt);
    setFont(themeFont(TextStyle::body));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_Hover, true);
    // Tab moves on to the next field of the form instead of typing a tab character.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With a fixed vertical policy the layout takes the height from sizeHint, so a new line count
    // really changes the height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setViewportMargins(kInputHorizontalInset, kInputVerticalInset, kInputHorizontalInset, kInputVerticalInset);
    // The plain-text layout counts its document's height in lines.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GoalField::refreshLines);
    refreshSurface(0);
}

QSize GoalField::sizeHint() const {
    // Rounded up so that the last line is not cut: three lines at a spacing of 17.3 make 51.9,
    // then 52, and 54 with the two spare pixels.
    const int text = int(std::ceil(lines_ * QFontMetricsF(font()).lineSpacing())) + 2;
    return {PlainTextEditor::sizeHint().width(), text + 2 * kInputVerticalInset + 2 * frameWidth()};
}

QSize GoalField::minimumSizeHint() const { return {PlainTextEditor::minimumSizeHint().width(), sizeHint().height()}; }

// The ground is painted before the base class handles the event, and the animator follows
// afterwards, once the base has processed it.
bool GoalField::event(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const SurfaceColours& colours = animator_.shown();
        paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth, kInputRadius);
    }
    const bool handled = PlainTextEditor::event(event);
    animator_.follow(*event);
    return handled;
}

// A new width can wrap the text differently, so the lines are counted again.
void GoalField::resizeEvent(QResizeEvent* event) {
    PlainTextEditor::resizeEvent(event);
    refreshLines();
}

void GoalField::refreshSurface(int durationMs) {
    const InputBorder border = inputBorder(inputSurfaceState(hasFocus(), animator_.hovered(), isEnabled()));
    animator_.moveTo({CorvasseTheme::field(), CorvasseTheme::text(), border.colour, border.width}, durationMs);
}

void GoalField::refreshLines() {
    // The height is a number of lines, not pixels. An empty field has one line and is shown with
    // two; seven lines are shown as four, and the rest scrolls.
    const int laidOut = int(std::lround(document()->documentLayout()->documentSize().height()));
    const int lines = std::clamp(laidOut, kFewestLines, kMostLines);
    // Stops here when the count is unchanged, so the resize that updateGeometry causes does not
    // ask for another one.
    if (lines == lines_) return;
    lines_ = lines;
    updateGeometry();
}

}  // namespace varnholt
