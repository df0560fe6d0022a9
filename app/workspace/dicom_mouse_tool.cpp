/*
 * Maps each mouse tool to its title, icon symbol and case name through one switch, and answers
 * questions about tools from that and two small rules. The title lookup runs the same mapping
 * backwards, so a title changed in the switch changes what the lookup accepts too.
 */
#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

namespace {

struct ToolText {
    const char* title;  // UTF-8
    const char* symbol;
    const char* name;
};

// Titles must stay distinct, since the reverse lookup returns the first match.
ToolText text(DICOMMouseTool tool) {
    switch (tool) {
        case DICOMMouseTool::cobb:
            return {"Угол Кобба", "line.diagonal", "cobb"};
        case DICOMMouseTool::arrow:
            return {"Стрелка", "arrow.up.right", "arrow"};
        case DICOMMouseTool::pen:
            return {"Карандаш", "pencil", "pen"};
        case DICOMMouseTool::finding:
            return {"Контур находки", "point.3.connected.trianglepath.dotted", "finding"};
        case DICOMMouseTool::browse:
            return {"Срезы", "square.stack.3d.up", "browse"};
        case DICOMMouseTool::window:
            return {"Окно", "circle.lefthalf.filled", "window"};
        case DICOMMouseTool::pan:
            return {"Сдвиг", "hand.draw", "pan"};
        case DICOMMouseTool::zoom:
            return {"Масштаб", "magnifyingglass", "zoom"};
        case DICOMMouseTool::crosshair:
            return {"Курсор", "scope", "crosshair"};
        case DICOMMouseTool::length:
            return {"Длина", "ruler", "length"};
        case DICOMMouseTool::angle:
            return {"Угол", "angle", "angle"};
        case DICOMMouseTool::rectangle:
            return {"ROI", "rectangle.dashed", "rectangle"};
        case DICOMMouseTool::ellipse:
            return {"Эллипс", "oval", "ellipse"};
    }
    // Reached only by a value outside the enumeration; the listed tools all return above.
    return {"", "", ""};
}

}  // namespace

QString rawValue(DICOMMouseTool tool) { return QString::fromUtf8(text(tool).title); }

// Compares whole titles exactly: "Окно" gives window, "окно" gives nothing.
std::optional<DICOMMouseTool> dicomMouseTool(QStringView title) {
    for (const DICOMMouseTool tool : kAllDICOMMouseTools)
        if (rawValue(tool) == title) return tool;
    return std::nullopt;
}

// Names the exceptions, so a tool added to the enumeration counts as a measurement until it is
// listed here; crosshair counts as one now.
bool isMeasurement(DICOMMouseTool tool) {
    switch (tool) {
        case DICOMMouseTool::browse:
        case DICOMMouseTool::window:
        case DICOMMouseTool::pan:
        case DICOMMouseTool::zoom:
            return false;
        default:
            return true;
    }
}

QString contextSymbol(DICOMMouseTool tool) { return QString::fromUtf8(text(tool).symbol); }

QString caseName(DICOMMouseTool tool) { return QString::fromLatin1(text(tool).name); }

// The array position is the button number, and an empty entry equals no tool. With browse as
// primary and window as middle, pan gives {3}; with length as primary, length gives {0, 4}.
std::set<int> mouseButtons(DICOMMouseTool tool, DICOMMouseTool primary, DICOMMouseTool middle) {
    // Button 1 has no tool: it opens the canvas's context menu.
    const std::optional<DICOMMouseTool> table[] = {primary, std::nullopt, middle, DICOMMouseTool::pan,
                                                   DICOMMouseTool::length};
    std::set<int> buttons;
    for (int button = 0; button < 5; ++button)
        if (table[button] == tool) buttons.insert(button);
    return buttons;
}

}  // namespace varnholt
