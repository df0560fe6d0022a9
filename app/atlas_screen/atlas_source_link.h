#pragma once
// A link of the atlas screen: a symbol and a short text in the accent colour, underlined
// under the pointer, that opens its address in the browser through the desktop.
#include <QAbstractButton>
#include <QString>
#include <QUrl>

namespace varnholt {

class AtlasSourceLink final : public QAbstractButton {
    Q_OBJECT

public:
    AtlasSourceLink(const QString& text, const QString& symbolName, QWidget* parent = nullptr);

    const QUrl& address() const { return address_; }
    /// The address a click opens; the link is shown only with one.
    void setAddress(const QUrl& address);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbolName_;
    QUrl address_;
    bool hovered_ = false;
};

}  // namespace varnholt
