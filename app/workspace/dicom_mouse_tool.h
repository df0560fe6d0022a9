#pragma once
// What a mouse button does on the slice canvas. The raw value of a tool is its title.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <set>

namespace varnholt {

enum class DICOMMouseTool {
    cobb,
    arrow,
    pen,
    finding,
    browse,
    window,
    pan,
    zoom,
    crosshair,
    length,
    angle,
    rectangle,
    ellipse
};

/// The 13 tools in declaration order.
inline constexpr std::array<DICOMMouseTool, 13> kAllDICOMMouseTools{
    DICOMMouseTool::cobb,      DICOMMouseTool::arrow,  DICOMMouseTool::pen,   DICOMMouseTool::finding,
    DICOMMouseTool::browse,    DICOMMouseTool::window, DICOMMouseTool::pan,   DICOMMouseTool::zoom,
    DICOMMouseTool::crosshair, DICOMMouseTool::length, DICOMMouseTool::angle, DICOMMouseTool::rectangle,
    DICOMMouseTool::ellipse};

/// The Russian title ("Угол Кобба", "Срезы", …), which is also the tool's identity.
QString rawValue(DICOMMouseTool tool);
/// The tool whose raw value is exactly `rawValue`, else nothing.
std::optional<DICOMMouseTool> dicomMouseTool(QStringView rawValue);
/// Every tool except the four navigation tools browse, window, pan and zoom.
bool isMeasurement(DICOMMouseTool tool);
/// The tool's case name ("browse", "length" …), which also names its toolbar glyph.
QString caseName(DICOMMouseTool tool);
/// Name of the icon the canvas's context menu shows beside the tool.
QString contextSymbol(DICOMMouseTool tool);

/// Mouse buttons are numbered 0 primary, 1 secondary, 2 middle, 3 and 4 the further two.
/// The buttons that use `tool` when the primary button has `primary` and the middle one
/// `middle`: button 1 opens the context menu, button 3 always pans, button 4 always
/// measures length.
std::set<int> mouseButtons(DICOMMouseTool tool, DICOMMouseTool primary, DICOMMouseTool middle);

}  // namespace varnholt
