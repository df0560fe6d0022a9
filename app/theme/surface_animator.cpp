#include "theme/surface_animator.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

#include "theme/corvasse_style.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

QColor mix(const QColor& from, const QColor& to, qreal t) {
    // A transparent end keeps the other end's hue, so a fade does not pass through black.
    const QColor a = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    const QColor b = to.alpha() == 0 ? QColor(from.red(), from.green(), from.blue(), 0) : to;
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace

SurfaceAnimator::SurfaceAnimator(QWidget* widget, std::function<void(int durationMs)> refresh, int stateChangeMs)
    : widget_(widget),
      refresh_(std::move(refresh)),
      stateChangeMs_(stateChangeMs),
      button_(qobject_cast<QAbstractButton*>(widget) != nullptr) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { step(value.toReal()); });
    if (button_) {
        auto* button = static_cast<QAbstractButton*>(widget);
        updateButtonCursor(button);
        connect(button, &QAbstractButton::pressed, this, [this] { refresh_(kPressAnimationMs); });
        connect(button, &QAbstractButton::released, this, [this] { refresh_(kPressAnimationMs); });
    }
}

void SurfaceAnimator::follow(const QEvent& event) {
    switch (event.type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            hovered_ = event.type() == QEvent::HoverEnter;
            refresh_(kHoverAnimationMs);
            break;
        case QEvent::EnabledChange:
            if (button_) updateButtonCursor(widget_);
            refresh_(stateChangeMs_);
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            refresh_(stateChangeMs_);
            break;
        default:
            break;
    }
}

void SurfaceAnimator::jumpTo(const SurfaceColours& target) {
    animation_.stop();
    from_ = target_ = shown_ = target;
    widget_->update();
}

void SurfaceAnimator::moveTo(const SurfaceColours& target, int durationMs) {
    if (durationMs <= 0) {
        jumpTo(target);
        return;
    }
    if (target == target_) return;
    if (themeAccessibility().reduceMotion || !widget_->isVisible()) {
        jumpTo(target);
        return;
    }
    animation_.stop();
    from_ = shown_;
    from_.borderWidth = target.borderWidth;
    target_ = target;
    animation_.setDuration(durationMs);
    animation_.start();
}

void SurfaceAnimator::step(qreal progress) {
    shown_.fill = mix(from_.fill, target_.fill, progress);
    shown_.ink = mix(from_.ink, target_.ink, progress);
    shown_.edge = mix(from_.edge, target_.edge, progress);
    shown_.borderWidth = target_.borderWidth;
    if (progress >= 1.0) shown_ = target_;
    widget_->update();
}

}  // namespace varnholt
