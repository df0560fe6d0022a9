#pragma once
// The application-wide widget style: Fusion, with every push button, tool button with a
// frame and line edit drawn on the theme's surfaces, so that buttons and fields made by
// any screen (dialog buttons, message boxes) look like the theme's own controls. The
// theme's widgets (CorvasseButton, CorvasseInput) draw themselves and add the animations.
#include <QProxyStyle>

namespace varnholt {

class CorvasseStyle final : public QProxyStyle {
    Q_OBJECT

public:
    CorvasseStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

/// The pointing-hand cursor while `widget` is enabled, the default one otherwise.
void updateButtonCursor(QWidget* widget);

}  // namespace varnholt
