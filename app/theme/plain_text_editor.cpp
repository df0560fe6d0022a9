#include "theme/plain_text_editor.h"

#include <QMimeData>
#include <QTextDocumentFragment>

namespace varnholt {

PlainTextEditor::PlainTextEditor(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextEditor::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void PlainTextEditor::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    const QString text = source->text();
    if (text.isEmpty()) return;
    // As Qt inserts a paste, as one step of the undo history, without its formatting.
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment::fromPlainText(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* PlainTextEditor::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

}  // namespace varnholt
