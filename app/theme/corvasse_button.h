#pragma once
// The theme's button: a label (an optional symbol and a text) on the button surface.
// `prominent` marks the main action of a screen. Hover and press animate; the pointer is
// the pointing hand while the button is enabled. A button set to wrap its words accepts
// any width down to its longest word and grows taller instead of cutting its text.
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

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);

    /// The state the surface stands for now (hover, press, focus, enabled included).
    ButtonSurfaceState surfaceState() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);
    /// The label's size on one line, or wrapped into `width` when the words wrap.
    QSize labelSize(int width = -1) const;
    /// The width the label may wrap into inside a button `width` wide.
    int labelWidth(int width) const;

    bool prominent_ = false;
    bool destructive_ = false;
    bool wordWrap_ = false;
    ControlSize controlSize_ = ControlSize::regular;
    QString symbolName_;
    SurfaceAnimator animator_;
};

/// A button of `title` and `symbol` in the small control size.
CorvasseButton* makeSmallButton(const QString& title, const QString& symbol, QWidget* parent = nullptr);

}  // namespace varnholt
