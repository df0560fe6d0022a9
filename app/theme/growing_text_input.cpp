/*
 * Sizes a text field to its content, between fewest_ and most_ lines. A text change or a resize
 * runs refreshLines(), which counts the wrapped lines and, if the clamped number has changed,
 * calls updateGeometry() so that the parent layout asks for sizeHint() again. Apart from that,
 * event() paints the ground and feeds the animator, whose callback picks the border for the
 * current state.
 */
#include "theme/growing_text_input.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "theme/corvasse_theme.h"

namespace varnholt {

// `fewest` must not exceed `most`, as std::clamp requires. lines_ starts at `fewest`, so the size
// hint is usable before any text arrives.
GrowingTextInput::GrowingTextInput(const QString& prompt, int fewest, int most, QWidget* parent)
    : PlainTextEditor(parent),
      fewest_(fewest),
      most_(most),
      animator_(
          this, [this](int durationMs) { refreshSurface(durationMs); }, kHoverAnimationMs),
      lines_(fewest) {
    setAccessibleName(prompt);
    setPlaceholderText(prompt);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_Hover, true);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The ground is drawn beneath the transparent viewport, the text inset as in the
    // theme's one-line field.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setViewportMargins(kInputHorizontalInset, kInputVerticalInset, kInputHorizontalInset, kInputVerticalInset);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextInput::refreshLines);
    refreshSurface(0);
}

InputSurfaceState GrowingTextInput::surfaceState() const {
    return inputSurfaceState(hasFocus(), animator_.hovered(), isEnabled());
}

void GrowingTextInput::refreshSurface(int durationMs) {
    const InputBorder border = inputBorder(surfaceState());
    animator_.moveTo({CorvasseTheme::field(), CorvasseTheme::text(), border.colour, border.width}, durationMs);
}

QSize GrowingTextInput::sizeHint() const {
    // The plain-text layout takes a line for shown only when a pixel is left below it.
    const int text = int(std::ceil(lines_ * QFontMetricsF(font()).lineSpacing())) + 2;
    // Three lines with a spacing of 16.5 need 49.5, rounded up to 50, plus 2, so `text` is 52; the
    // insets come on top.
    const int height = text + 2 * kInputVerticalInset + 2 * frameWidth();
    return {PlainTextEditor::sizeHint().width(), height};
}

QSize GrowingTextInput::minimumSizeHint() const {
    // The same height as the hint, so a tight layout cannot squeeze lines away.
    return {PlainTextEditor::minimumSizeHint().width(), sizeHint().height()};
}

bool GrowingTextInput::event(QEvent* event) {
    // This is the outer widget's paint event; the viewport is its child and draws the text
    // afterwards, on top. The painter ends with this block, before the base class may open its own
    // on the same widget.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const SurfaceColours& colours = animator_.shown();
        paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth, kInputRadius);
    }
    const bool handled = PlainTextEditor::event(event);
    animator_.follow(*event);
    return handled;
}

void GrowingTextInput::resizeEvent(QResizeEvent* event) {
    PlainTextEditor::resizeEvent(event);
    refreshLines();
}

void GrowingTextInput::refreshLines() {
    const int lines = std::clamp(wrappedLines(), fewest_, most_);
    // Growing causes another resize and so another count; an equal number ends the round here.
    if (lines == lines_) return;
    lines_ = lines;
    updateGeometry();
}

int GrowingTextInput::wrappedLines() const {
    // Lays the paragraphs out as the field does (its font, wrap mode and width), which
    // the plain-text layout does only for the paragraphs on screen.
    const qreal width = std::max(1, viewport()->width());
    // A copy, so setting the wrap mode leaves the document's own option alone.
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    // Stops at most_, so a long text costs no more than the lines that can matter. With most_ at
    // 5, paragraphs of 2, 1 and 4 lines count 2, 3 and then 5. An empty paragraph still yields one
    // line.
    for (QTextBlock block = document()->begin(); block.isValid() && lines < most_; block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines < most_; line = layout.createLine()) {
            // The width decides how much text this line takes, so it must be set before
            // createLine() is asked for the next one.
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace varnholt
