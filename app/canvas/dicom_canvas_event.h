#pragma once
// The input alphabet of the canvas: what the mouse surface makes of presses, moves,
// releases, the wheel, pinches and the context menu. Points are in the canvas's own
// coordinates (points, origin top-left, y down).
#include <QPointF>

#include <optional>
#include <variant>

#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

namespace canvas_event {

/// A tool item of the context menu was chosen.
struct Tool {
    DICOMMouseTool tool;
    friend bool operator==(const Tool&, const Tool&) = default;
};
/// A press of any button but the secondary one.
struct Down {
    QPointF point;
    int button = 0;  // 0 primary, 2 middle, 3 and 4 the further two
    bool control = false;
    bool shift = false;
    int count = 1;  // click count
    friend bool operator==(const Down&, const Down&) = default;
};
/// A move with the pressed button held.
struct Drag {
    QPointF point;
    friend bool operator==(const Drag&, const Drag&) = default;
};
/// That button was released.
struct Up {
    QPointF point;
    friend bool operator==(const Up&, const Up&) = default;
};
/// A move with no button held; no point when the pointer left the canvas.
struct Hover {
    std::optional<QPointF> point;
    friend bool operator==(const Hover&, const Hover&) = default;
};
/// Scrolling by slices (negative: earlier slices).
struct Slices {
    int steps = 0;
    friend bool operator==(const Slices&, const Slices&) = default;
};
/// Horizontal scrolling by series.
struct Series {
    int steps = 0;
    friend bool operator==(const Series&, const Series&) = default;
};
/// A pinch, or scrolling with Control or Command held.
struct Magnify {
    double factor = 1;
    QPointF point;
    friend bool operator==(const Magnify&, const Magnify&) = default;
};
/// The context menu is about to open.
struct Context {
    friend bool operator==(const Context&, const Context&) = default;
};
/// "Вписать снимок целиком".
struct Fit {
    friend bool operator==(const Fit&, const Fit&) = default;
};
/// Undo of the last measurement, or of a contour vertex or the slice's last contour.
struct Undo {
    friend bool operator==(const Undo&, const Undo&) = default;
};
/// "Очистить разметку среза".
struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
};
/// "Сбросить вид и окно яркости".
struct Reset {
    friend bool operator==(const Reset&, const Reset&) = default;
};
/// "Сбросить незамкнутый контур".
struct CancelFinding {
    friend bool operator==(const CancelFinding&, const CancelFinding&) = default;
};

}  // namespace canvas_event

using CanvasEvent = std::variant<canvas_event::Tool, canvas_event::Down, canvas_event::Drag, canvas_event::Up,
                                 canvas_event::Hover, canvas_event::Slices, canvas_event::Series, canvas_event::Magnify,
                                 canvas_event::Context, canvas_event::Fit, canvas_event::Undo, canvas_event::Clear,
                                 canvas_event::Reset, canvas_event::CancelFinding>;

}  // namespace varnholt
