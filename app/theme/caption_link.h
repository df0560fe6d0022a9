#pragma once
// A link in caption type: a symbol and a short text in the accent colour, underlined under
// the pointer or with the focus, that opens its address in the browser through the desktop
// or through the opener its screen gives it; the address is its tool tip. Without a symbol
// name it is the text alone. Its font may be changed after it is made; its size follows.
// Set to elide, it gives way to a narrow row down to a few letters and cuts its text with
// "…", the whole text then joining the address in the tool tip.
#include <QAbstractButton>
#include <QString>
#include <QUrl>

#include <functional>

namespace varnholt {

class CaptionLink final : public QAbstractButton {
    Q_OBJECT

public:
    CaptionLink(const QString& text, const QString& symbolName, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbolName_; }
    const QUrl& address() const { return address_; }
    /// The address a click opens; a click without a valid one opens nothing.
    void setAddress(const QUrl& address);
    /// How a click opens the address, in place of the desktop.
    void setOpener(std::function<void(const QUrl&)> open);

    bool elidesText() const { return elides_; }
    void setElidesText(bool elides);
    /// The text as drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The symbol's width and the gap after it; none without a symbol.
    int symbolRoom() const;
    void refreshToolTip();

    QString symbolName_;
    QUrl address_;
    std::function<void(const QUrl&)> open_;
    bool hovered_ = false;
    bool elides_ = false;
};

}  // namespace varnholt
