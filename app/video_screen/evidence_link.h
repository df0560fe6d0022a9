#pragma once
// A link of the evidence sheet: a symbol and a text in the accent colour that wraps over
// as many lines as its row needs, underlined under the pointer or with the focus; a click
// opens its address in the browser through the desktop. The address is its tool tip.
#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QUrl>

namespace varnholt {

class SymbolLabel;

class EvidenceLink final : public QAbstractButton {
    Q_OBJECT

public:
    EvidenceLink(const QString& text, const QString& symbolName, const QUrl& address, const QFont& font,
                 QWidget* parent = nullptr);

    const QUrl& address() const { return address_; }
    QString symbolName() const;
    SymbolLabel* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refreshUnderline();

    QUrl address_;
    SymbolLabel* label_;
    bool hovered_ = false;
};

}  // namespace varnholt
