/*
 * Translates Qt mouse, wheel and pinch input into canvas events and builds the context menu from a
 * plain list of items. press stores the number of the button whose gesture runs; move and release
 * check against it, so drags are reported only between a press and its end. Wheel input takes two
 * steps: wheelScrollInput normalises the Qt deltas, then scroll hands them to scroll_ and wraps
 * the resulting action as an event. clickCount keeps its own record of the last press, independent
 * of the gesture.
 */
#include "canvas/dicom_mouse_surface.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <variant>

#include "theme/symbol_icon.h"

namespace varnholt {

namespace {

// Inverse of mouseButtonNumber, needed by move to test the stored number against Qt's held-button
// flags.
Qt::MouseButton qtButton(int number) {
    switch (number) {
        case 0:
            return Qt::LeftButton;
        case 1:
            return Qt::RightButton;
        case 2:
            return Qt::MiddleButton;
        case 3:
            return Qt::BackButton;
        case 4:
            return Qt::ForwardButton;
        default:
            return Qt::NoButton;
    }
}

}  // namespace

DICOMScrollInput wheelScrollInput(QPoint pixels, QPoint angle, Qt::ScrollPhase phase, Qt::KeyboardModifiers modifiers,
                                  qint64 milliseconds) {
    constexpr double kNotch = 120;  // Qt's angle of one wheel notch, in eighths of a degree
    // Zero is a multiple of 120 too, so an event without angle and pixels counts as notches and
    // gives a zero delta.
    const bool notches = angle.x() % 120 == 0 && angle.y() % 120 == 0;
    const bool precise = !pixels.isNull() || !notches;
    // Pixels win whenever present. Without them an angle of 240 is two notches and gives 2.0
    // lines, while 30 is no whole notch and gives 3.0 precise points.
    const QPointF delta = !pixels.isNull() ? QPointF(pixels)
                          : precise        ? QPointF(angle) / 10.0
                                           : QPointF(angle) / kNotch;
    DICOMScrollInput input;
    input.dx = delta.x();
    input.dy = delta.y();
    input.precise = precise;
    input.began = phase == Qt::ScrollBegin;
    input.momentum = phase == Qt::ScrollMomentum;
    // On macOS Qt reports Command as Control and the Control key as Meta, so testing both covers
    // either key.
    input.magnifier = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    input.seconds = static_cast<double>(milliseconds) / 1000.0;
    return input;
}

std::optional<int> mouseButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::BackButton:
            return 3;
        case Qt::ForwardButton:
            return 4;
        default:
            return std::nullopt;
    }
}

std::optional<CanvasEvent> DICOMMouseSurface::press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                                    QPointF point, int count) {
    const auto number = mouseButtonNumber(button);
    // Returning before activeButton_ is set keeps a secondary or unnumbered press from replacing a
    // gesture already running.
    if (!number || *number == 1) return std::nullopt;
    activeButton_ = *number;
    return canvas_event::Down{point, *number, modifiers.testFlag(Qt::ControlModifier),
                              modifiers.testFlag(Qt::ShiftModifier), count};
}

std::optional<CanvasEvent> DICOMMouseSurface::move(Qt::MouseButtons held, QPointF point) {
    if (activeButton_) {
        // While a gesture is recorded, a move without its button gives nothing rather than a
        // hover: activeButton_ stays set until its release, the context menu or another press.
        if (held.testFlag(qtButton(*activeButton_))) return canvas_event::Drag{point};
        return std::nullopt;
    }
    // A button can be held without a gesture, such as the secondary one; that is no hover either.
    if (held != Qt::NoButton) return std::nullopt;
    return canvas_event::Hover{point};
}

std::optional<CanvasEvent> DICOMMouseSurface::release(Qt::MouseButton button, QPointF point) {
    // An unnumbered button yields nullopt, which differs from the set activeButton_, so it cannot
    // end the gesture.
    if (!activeButton_ || mouseButtonNumber(button) != activeButton_) return std::nullopt;
    activeButton_.reset();
    return canvas_event::Up{point};
}

std::optional<CanvasEvent> DICOMMouseSurface::scroll(const DICOMScrollInput& input, QPointF point) {
    const DICOMScrollAction action = scroll_.take(input);
    if (const auto* slices = std::get_if<DICOMScrollSlices>(&action)) return canvas_event::Slices{slices->steps};
    if (const auto* series = std::get_if<DICOMScrollSeries>(&action)) return canvas_event::Series{series->steps};
    if (const auto* magnify = std::get_if<DICOMScrollMagnify>(&action))
        return canvas_event::Magnify{magnify->factor, point};
    return std::nullopt;
}

CanvasEvent DICOMMouseSurface::pinch(double magnification, QPointF point) const {
    // An increment of 0.05 gives the factor 1.05; -1.2 would give -0.2 and is raised to 0.1, so a
    // strong inward pinch cannot collapse or invert the image.
    return canvas_event::Magnify{std::max(1 + magnification, 0.1), point};
}

CanvasEvent DICOMMouseSurface::contextOpened() {
    // Once this is cleared, a late release of the old button gives nothing, so no Up follows the
    // Context event.
    activeButton_.reset();
    return canvas_event::Context{};
}

int DICOMMouseSurface::clickCount(Qt::MouseButton button, QPointF point, qint64 milliseconds, int interval, int reach) {
    // Each axis is tested on its own, so the accepted area is a square: with a reach of 5, an
    // offset of (5, 5) is still near.
    const bool near =
        std::abs(point.x() - lastClickPoint_.x()) <= reach && std::abs(point.y() - lastClickPoint_.y()) <= reach;
    const bool soon = milliseconds - lastClick_ <= interval;
    // The test for clicks_ > 0 keeps the initial time and point from counting as a press. Time and
    // place are compared with the previous press, not the first of the run, and the count has no
    // upper limit.
    clicks_ = clicks_ > 0 && near && soon && button == lastClickButton_ ? clicks_ + 1 : 1;
    lastClick_ = milliseconds;
    lastClickPoint_ = point;
    lastClickButton_ = button;
    return clicks_;
}

std::vector<DICOMContextItem> contextMenuItems(bool measurements, DICOMMouseTool current) {
    std::vector<DICOMContextItem> items;
    const auto tool = [&](DICOMMouseTool value, QString title) {
        items.push_back({false, std::move(title), contextSymbol(value), canvas_event::Tool{value}, value == current});
    };
    const auto command = [&](QString title, const char* symbol, CanvasEvent event) {
        items.push_back({false, std::move(title), QString::fromLatin1(symbol), std::move(event), false});
    };
    const auto separator = [&] { items.push_back({true, {}, {}, std::nullopt, false}); };
    using T = DICOMMouseTool;
    if (measurements) {
        tool(T::length, QStringLiteral("Длина"));
        tool(T::angle, QStringLiteral("Угол · 3 точки"));
        tool(T::cobb, QStringLiteral("Угол Кобба · 2 линии"));
        tool(T::rectangle, QStringLiteral("Площадь и статистика · прямоугольник"));
        tool(T::ellipse, QStringLiteral("Площадь и статистика · эллипс"));
        // These titles are the tools' raw values, so changing a raw value changes the menu text.
        for (const T value : {T::arrow, T::pen, T::crosshair, T::finding}) tool(value, rawValue(value));
        separator();
        // The Undo event is the same in both branches and does not say whether a contour or a
        // measurement is meant; only the title differs.
        if (current == T::finding) {
            command(QStringLiteral("Отменить точку или последний контур среза"), "arrow.uturn.backward",
                    canvas_event::Undo{});
            command(QStringLiteral("Сбросить незамкнутый контур"), "xmark.circle", canvas_event::CancelFinding{});
        } else {
            command(QStringLiteral("Отменить последнее измерение"), "arrow.uturn.backward", canvas_event::Undo{});
        }
        command(QStringLiteral("Очистить разметку среза"), "eraser", canvas_event::Clear{});
        separator();
    }
    // Without measurements the list starts here, and the same browse tool is titled for turning
    // the volume.
    tool(T::browse, measurements ? QStringLiteral("Листать срезы") : QStringLiteral("Вращать объём"));
    tool(T::window, QStringLiteral("Яркость и контраст"));
    tool(T::pan, rawValue(T::pan));
    tool(T::zoom, rawValue(T::zoom));
    command(QStringLiteral("Вписать снимок целиком"), "arrow.down.right.and.arrow.up.left", canvas_event::Fit{});
    command(QStringLiteral("Сбросить вид и окно яркости"), "arrow.counterclockwise", canvas_event::Reset{});
    return items;
}

void fillContextMenu(QMenu& menu, const std::vector<DICOMContextItem>& items,
                     const std::function<void(const CanvasEvent&)>& dispatch) {
    menu.setTitle(QStringLiteral("Снимок"));
    for (const DICOMContextItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(symbolIcon(item.symbol), item.title);
        // The kind of event decides: only items that pick a tool can show a check mark.
        action->setCheckable(item.event && std::holds_alternative<canvas_event::Tool>(*item.event));
        action->setChecked(item.checked);
        action->setIconVisibleInMenu(true);
        action->setToolTip(item.title);
        // The handler holds copies of dispatch and the event, so it does not depend on `items`
        // afterwards. With the menu as context object, the connection ends when the menu is
        // destroyed; whatever dispatch refers to must last that long.
        if (item.event)
            QObject::connect(action, &QAction::triggered, &menu, [dispatch, event = *item.event] {
                if (dispatch) dispatch(event);
            });
    }
}

}  // namespace varnholt
