#include "assistant_screen/protocol_picker.h"

#include <QHBoxLayout>
#include <QLabel>

#include "assistant/corvasse_assistant.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

/// The picker's width, its title included.
constexpr int kWidth = 210;
constexpr int kSpacing = 8;

}  // namespace

const std::vector<ProtocolChoice>& protocolChoices() {
    static const std::vector<ProtocolChoice> choices{
        {QStringLiteral("LM Vozuvu / MLX"), QString::fromUtf16(kDefaultAssistantProtocol)},
        {QStringLiteral("Ollama"), QString::fromUtf16(kOllamaProtocol)},
    };
    return choices;
}

int protocolRow(const QString& value) {
    const std::vector<ProtocolChoice>& choices = protocolChoices();
    for (std::size_t row = 0; row < choices.size(); ++row)
        if (choices[row].value == value) return int(row);
    return -1;
}

ProtocolPicker::ProtocolPicker(QWidget* parent) : QWidget(parent) {
    const QString title = QStringLiteral("Протокол");
    setFixedWidth(kWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(makeLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), this));
    box_ = new ElidingComboBox(title, this);
    for (const ProtocolChoice& choice : protocolChoices()) box_->addItem(choice.label, choice.value);
    row->addWidget(box_, 1);
    // Only the doctor's choice writes: showing a value never does.
    connect(box_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) emit picked(box_->itemData(index).toString());
    });
}

void ProtocolPicker::showValue(const QString& value) { box_->setCurrentIndex(protocolRow(value)); }

}  // namespace varnholt
