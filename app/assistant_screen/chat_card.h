#pragma once
// One line of the assistant's chat as a card: a header naming who wrote it (the doctor or
// the model) above the line's text, which the doctor can select and copy. The text is
// outside text and is shown as plain text only.
#include <QString>

#include "assistant/assistant_message.h"
#include "theme/rounded_panel.h"

class QLabel;

namespace varnholt {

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
    QLabel* textLabel() const { return text_; }

private:
    SymbolLabel* header_;
    QLabel* text_;
};

}  // namespace varnholt
