#include "review/review_text_limit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>

#include "platform/grapheme_text.h"

namespace varnholt {

namespace {

/// A validator that accepts every text and shortens it to the limit; QLineEdit applies
/// the changed text and cursor before it emits textEdited or textChanged.
class CharacterLimit final : public QValidator {
public:
    CharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& position) const override {
        const QString kept = firstCharacters(input, limit_);
        if (kept.size() < input.size()) {
            input = kept;
            position = std::min(position, int(kept.size()));
        }
        return Acceptable;
    }

private:
    int limit_;
};

}  // namespace

QString firstCharacters(const QString& text, int limit) { return platform::firstGraphemes(text, limit); }

void limitCharacters(QLineEdit* field, int limit) { field->setValidator(new CharacterLimit(limit, field)); }

void limitCharacters(QPlainTextEdit* field, int limit) {
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = field->toPlainText();
        const qsizetype kept = firstCharacters(text, limit).size();
        if (kept == text.size()) return;
        // Removing the tail through a cursor keeps the field's own cursor (moved back to
        // the new end when it stood in the tail). Joined to the edit that made the text too
        // long, the cut is undone with it: one undo step of its own would restore the long
        // text, which this slot would cut again at once, so undo could never go further.
        QTextCursor tail(field->document());
        tail.setPosition(int(kept));
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.joinPreviousEditBlock();
        tail.removeSelectedText();
        tail.endEditBlock();
    });
}

}  // namespace varnholt
