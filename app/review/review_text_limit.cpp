#include "review/review_text_limit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>

namespace varnholt {

namespace {

/// The UTF-16 position after the first `limit` graphemes, or -1 when the text has no more.
qsizetype cutPosition(const QString& text, int limit) {
    if (text.size() <= limit) return -1;  // no grapheme is shorter than one unit
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (int count = 0; count < limit; ++count)
        if (graphemes.toNextBoundary() < 0) return -1;
    const qsizetype position = graphemes.position();
    return position < text.size() ? position : -1;
}

/// A validator that accepts every text and shortens it to the limit; QLineEdit applies
/// the changed text and cursor before it emits textEdited or textChanged.
class CharacterLimit final : public QValidator {
public:
    CharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& position) const override {
        const qsizetype cut = cutPosition(input, limit_);
        if (cut >= 0) {
            input.truncate(cut);
            position = std::min(position, int(cut));
        }
        return Acceptable;
    }

private:
    int limit_;
};

}  // namespace

QString firstCharacters(const QString& text, int limit) {
    const qsizetype cut = cutPosition(text, limit);
    return cut < 0 ? text : text.left(cut);
}

void limitCharacters(QLineEdit* field, int limit) { field->setValidator(new CharacterLimit(limit, field)); }

void limitCharacters(QPlainTextEdit* field, int limit) {
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = field->toPlainText();
        const qsizetype cut = cutPosition(text, limit);
        if (cut < 0) return;
        // Removing the tail through a cursor keeps the field's own cursor (moved back to
        // the new end when it stood in the tail) and the undo history.
        QTextCursor tail(field->document());
        tail.setPosition(int(cut));
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    });
}

}  // namespace varnholt
