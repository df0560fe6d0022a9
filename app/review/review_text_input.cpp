#include "review/review_text_input.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "review/review_text_limit.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kFewestLines = 2;
constexpr int kMostLines = 5;

}  // namespace

ReviewTextInput::ReviewTextInput(const QString& title, int limit, QWidget* parent)
    : PlainTextEditor(parent),
      animator_(
          this, [this](int durationMs) { refreshSurface(durationMs); }, kHoverAnimationMs) {
    setAccessibleName(title);
    setPlaceholderText(title);
    setFont(themeFont(TextStyle::subheadline));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_Hover, true);
    setTabChangesFocus(true);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The ground is drawn beneath the transparent viewport, the text inset as in the
    // theme's one-line field.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setViewportMargins(kInputHorizontalInset, kInputVerticalInset, kInputHorizontalInset, kInputVerticalInset);
    limitCharacters(this, limit);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        refreshLines();
        if (!showing_) emit edited(toPlainText());
    });
    refreshSurface(0);
}

void ReviewTextInput::showText(const QString& text) {
    if (toPlainText() == text) return;
    const int position = textCursor().position();
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
}

InputSurfaceState ReviewTextInput::surfaceState() const {
    return inputSurfaceState(hasFocus(), animator_.hovered(), isEnabled());
}

void ReviewTextInput::refreshSurface(int durationMs) {
    const InputBorder border = inputBorder(surfaceState());
    animator_.moveTo({CorvasseTheme::field(), CorvasseTheme::text(), border.colour, border.width}, durationMs);
}

QSize ReviewTextInput::sizeHint() const {
    // The plain-text layout takes a line for shown only when a pixel is left below it.
    const int text = int(std::ceil(lines_ * QFontMetricsF(font()).lineSpacing())) + 2;
    const int height = text + 2 * kInputVerticalInset + 2 * frameWidth();
    return {PlainTextEditor::sizeHint().width(), height};
}

QSize ReviewTextInput::minimumSizeHint() const {
    return {PlainTextEditor::minimumSizeHint().width(), sizeHint().height()};
}

bool ReviewTextInput::event(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const SurfaceColours& colours = animator_.shown();
        paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth, kInputRadius);
    }
    const bool handled = PlainTextEditor::event(event);
    animator_.follow(*event);
    return handled;
}

void ReviewTextInput::resizeEvent(QResizeEvent* event) {
    PlainTextEditor::resizeEvent(event);
    refreshLines();
}

void ReviewTextInput::refreshLines() {
    const int lines = std::clamp(wrappedLines(kMostLines), kFewestLines, kMostLines);
    if (lines == lines_) return;
    lines_ = lines;
    updateGeometry();
}

int ReviewTextInput::wrappedLines(int most) const {
    // Lays the paragraphs out as the field does (its font, wrap mode and width), which
    // the plain-text layout does only for the paragraphs on screen.
    const qreal width = std::max(1, viewport()->width());
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < most; block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines < most; line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace varnholt
