/*
 * Turns one message into a card: its role picks the header's text and symbol, and the header
 * stands above the message's text in a column.
 */
#include "assistant_screen/chat_card.h"

#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/selectable_text_view.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kPadding = 18;
constexpr int kSpacing = 7;
constexpr qreal kRadius = 15;

/// White at 4 % opacity.
QColor cardGround() { return QColor::fromRgbF(1, 1, 1, 0.04f); }

}  // namespace

ChatCardHeader chatCardHeader(const QString& role) {
    // The comparison is exact: "User" or an empty role gets the model's header.
    if (role == QStringView(kUserRole))
        return {QStringLiteral("Комментарий врача"), QStringLiteral("person.crop.circle")};
    return {QStringLiteral("Модель"), QStringLiteral("waveform.circle")};
}

ChatCard::ChatCard(const AssistantMessage& message, QWidget* parent) : RoundedPanel(cardGround(), kRadius, parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    const ChatCardHeader header = chatCardHeader(message.role);
    header_ = new SymbolLabel(header.symbol, header.text, themeFont(TextStyle::caption), CorvasseTheme::mint(), this);
    // Aligned left, the header keeps its own width; the text below has no alignment and fills the
    // card's width.
    stack->addWidget(header_, 0, Qt::AlignLeft);
    text_ = new SelectableTextView(message.text, themeFont(TextStyle::body), CorvasseTheme::text(), this);
    stack->addWidget(text_);
}

// Read back from the label, so the card keeps no second copy to hold in step.
QString ChatCard::header() const { return header_->text(); }

QString ChatCard::headerSymbol() const { return header_->symbolName(); }

}  // namespace varnholt
