/*
 * Tells the doctor's edits apart from text set by the program: both change the document, but only
 * the former are announced through edited().
 */
#include "review/review_text_input.h"

#include <QTextCursor>

#include <algorithm>

#include "review/review_text_limit.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kFewestLines = 2;
constexpr int kMostLines = 5;

}  // namespace

ReviewTextInput::ReviewTextInput(const QString& title, int limit, QWidget* parent)
    : GrowingTextInput(title, kFewestLines, kMostLines, parent) {
    setFont(themeFont(TextStyle::subheadline));
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Connected before the slot below, as Qt runs slots in connection order: the cut happens first
    // and edited() carries the shortened text.
    limitCharacters(this, limit);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) emit edited(toPlainText());
    });
}

void ReviewTextInput::showText(const QString& text) {
    if (toPlainText() == text) return;
    // Read before setPlainText(), which puts the cursor back at the start.
    const int position = textCursor().position();
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
}

}  // namespace varnholt
