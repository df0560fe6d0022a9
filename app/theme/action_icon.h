#pragma once
// A compact action tile: a symbol above a short caption on the theme's button surface,
// the prominent surface when the tile is lit. The caption is also the tooltip and the
// accessible name; the symbol is decoration. The tile is at least 62 × 52 inside its own
// insets (7 left and right, 4 top and bottom) and the button insets of its control size;
// a wider caption widens it, and where the width is held the caption wraps onto centred
// lines and the tile grows taller.
#include <QAbstractButton>
#include <QString>

#include <functional>

#include "theme/button_surface.h"
#include "theme/surface_animator.h"

namespace varnholt {

/// The content frame of a tile before any inset, at its smallest.
inline constexpr int kActionIconMinimumWidth = 62;
inline constexpr int kActionIconMinimumHeight = 52;
/// The tile's own insets around the content frame, each side.
inline constexpr int kActionIconHorizontalInset = 7;
inline constexpr int kActionIconVerticalInset = 4;
/// The symbol's side and the gap between symbol and caption.
inline constexpr int kActionIconSymbolSide = 20;
inline constexpr int kActionIconSpacing = 6;

class ActionIcon final : public QAbstractButton {
    Q_OBJECT

public:
    /// `action` runs each time the tile is clicked.
    ActionIcon(const QString& title, const QString& systemImage, bool accent, std::function<void()> action,
               QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    /// A new caption (also the tooltip and the accessible name); the tile resizes to it.
    void setTitle(const QString& title);
    const QString& systemImage() const { return systemImage_; }
    void setSystemImage(const QString& systemImage);
    /// Lit: the prominent surface.
    bool accent() const { return accent_; }
    void setAccent(bool accent);
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

    /// The state the surface stands for now (hover, press, focus, enabled included).
    ButtonSurfaceState surfaceState() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);
    /// Insets of both sides together: the tile's own and the button's.
    QSize insets() const;
    /// The caption's size when wrapped to `width`.
    QSize captionSize(int width) const;
    /// The content frame's height for a content width.
    int contentHeight(int contentWidth) const;

    QString title_;
    QString systemImage_;
    bool accent_;
    ControlSize controlSize_ = ControlSize::regular;
    std::function<void()> action_;
    SurfaceAnimator animator_;
};

}  // namespace varnholt
