#include "theme/plain_text_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace varnholt {

PlainTextEditor::PlainTextEditor(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextEditor::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void PlainTextEditor::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    const QString text = source->text();
    if (!text.isEmpty()) insertPlainText(text);
}

QMimeData* PlainTextEditor::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

void PlainTextEditor::keyPressEvent(QKeyEvent* event) {
    // The paste key goes through the checked path above rather than Qt's, which reads the
    // clipboard's data before asking whether there is any.
    if (event == QKeySequence::Paste) {
        if (!isReadOnly()) insertFromMimeData(QGuiApplication::clipboard()->mimeData());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace varnholt
