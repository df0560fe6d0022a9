#pragma once
// One line of the assistant's chat as a card: a header naming who wrote it (the doctor or
// the model) above the line's text, which the doctor can select and copy. The text is
// outside text and is shown as plain text only; it wraps to the card's width, breaking a
// word too long for a line, so that the card is never wider than the list.
#include <QString>

#include "assistant/assistant_message.h"
#include "theme/rounded_panel.h"

namespace varnholt {

class SelectableTextView;
class SymbolLabel;

/// The header of a card: its text and symbol.
struct ChatCardHeader {
    QString text;
    QString symbol;
};

/// "Комментарий врача" for the role "user" (exactly), "Модель" for any other role.
ChatCardHeader chatCardHeader(const QString& role);

class ChatCard final : public RoundedPanel {
    Q_OBJECT

public:
    explicit ChatCard(const AssistantMessage& message, QWidget* parent = nullptr);

    QString header() const;
    QString headerSymbol() const;
    SelectableTextView* textView() const { return text_; }

private:
    SymbolLabel* header_;
    SelectableTextView* text_;
};

}  // namespace varnholt
