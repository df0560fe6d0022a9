#pragma once
// The theme's button: a label (an optional symbol and a text) on the button surface.
// `prominent` marks the main action of a screen. Hover and press animate; the pointer is
// the pointing hand while the button is enabled.
#include <QPushButton>
#include <QString>

#include "theme/button_surface.h"
#include "theme/surface_animator.h"

namespace varnholt {

class CorvasseButton final : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool prominent READ prominent WRITE setProminent)
    Q_PROPERTY(bool destructive READ destructive WRITE setDestructive)

public:
    explicit CorvasseButton(const QString& text, QWidget* parent = nullptr);
    CorvasseButton(const QString& text, const QString& symbolName, QWidget* parent = nullptr);

    bool prominent() const { return prominent_; }
    void setProminent(bool prominent);
    /// The destructive role: only the label colour changes.
    bool destructive() const { return destructive_; }
    void setDestructive(bool destructive);
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);
    QString symbolName() const { return symbolName_; }
    void setSymbolName(const QString& symbolName);

    /// The state the surface stands for now (hover, press, focus, enabled included).
    ButtonSurfaceState surfaceState() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);
    QSize labelSize() const;

    bool prominent_ = false;
    bool destructive_ = false;
    ControlSize controlSize_ = ControlSize::regular;
    QString symbolName_;
    SurfaceAnimator animator_;
};

}  // namespace varnholt
