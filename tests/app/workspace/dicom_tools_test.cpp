// View modes, mouse tools and which mouse button uses which tool.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_view_mode.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using Tool = DICOMMouseTool;

TEST(DICOMViewMode, TitlesInOrderAndBuiltFromExactText) {
    QStringList titles;
    for (const DICOMViewMode mode : kAllDICOMViewModes) titles << rawValue(mode);
    EXPECT_EQ(titles, (QStringList{"2D", "MPR", "3D", "Сравнение"}));
    // The lookup is the inverse of rawValue and compares exactly: "3D" gives volume, while the
    // lower-case "mpr" and a descriptive word such as "Объём" give nothing.
    EXPECT_EQ(dicomViewMode(u"Сравнение"), DICOMViewMode::compare);
    EXPECT_EQ(dicomViewMode(u"3D"), DICOMViewMode::volume);
    EXPECT_FALSE(dicomViewMode(u"mpr"));
    EXPECT_FALSE(dicomViewMode(u"Объём"));
    EXPECT_FALSE(dicomViewMode(u""));
}

struct ToolRow {
    Tool tool;
    const char* title;
    bool measurement;
    const char* symbol;
};

// Rows stand in the order of kAllDICOMMouseTools, since the test pairs them by index. A new tool
// needs its row at the same position.
const ToolRow kTools[] = {
    {Tool::cobb, "Угол Кобба", true, "line.diagonal"},
    {Tool::arrow, "Стрелка", true, "arrow.up.right"},
    {Tool::pen, "Карандаш", true, "pencil"},
    {Tool::finding, "Контур находки", true, "point.3.connected.trianglepath.dotted"},
    {Tool::browse, "Срезы", false, "square.stack.3d.up"},
    {Tool::window, "Окно", false, "circle.lefthalf.filled"},
    {Tool::pan, "Сдвиг", false, "hand.draw"},
    {Tool::zoom, "Масштаб", false, "magnifyingglass"},
    {Tool::crosshair, "Курсор", true, "scope"},
    {Tool::length, "Длина", true, "ruler"},
    {Tool::angle, "Угол", true, "angle"},
    {Tool::rectangle, "ROI", true, "rectangle.dashed"},
    {Tool::ellipse, "Эллипс", true, "oval"},
};

TEST(DICOMMouseTool, TableInDeclarationOrder) {
    // Fatal, because the loop takes its bound from kAllDICOMMouseTools and would read past the end
    // of a shorter kTools.
    ASSERT_EQ(std::size(kTools), kAllDICOMMouseTools.size());
    for (size_t i = 0; i < kAllDICOMMouseTools.size(); ++i) {
        const ToolRow& row = kTools[i];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(kAllDICOMMouseTools[i], row.tool);
        EXPECT_EQ(rawValue(row.tool), QString::fromUtf8(row.title));
        // Title to tool and back must agree, so no two tools may share a title.
        EXPECT_EQ(dicomMouseTool(QString::fromUtf8(row.title)), row.tool);
        EXPECT_EQ(isMeasurement(row.tool), row.measurement);
        EXPECT_EQ(contextSymbol(row.tool), QString::fromUtf8(row.symbol));
    }
    // The lower-case form of the angle tool's title: matching is case-sensitive.
    EXPECT_FALSE(dicomMouseTool(u"угол"));
}

struct AssignCase {
    const char* name;
    Tool tool;
    // 2 sets the middle tool; 0 and the other numbers in the table, 1 and 4, set the primary tool.
    // A measurement tool also becomes the measure tool, whichever of the two fields it went to.
    int button;
    Tool primary, middle, measure;  // the three fields afterwards
};

// Defaults: primary browse, middle window, measurement length.
const AssignCase kAssign[] = {
    {"WindowToMiddleKeepsMeasureTool", Tool::window, 2, Tool::browse, Tool::window, Tool::length},
    {"AngleToMiddleAlsoMeasures", Tool::angle, 2, Tool::browse, Tool::angle, Tool::angle},
    {"EllipseToPrimaryAlsoMeasures", Tool::ellipse, 0, Tool::ellipse, Tool::window, Tool::ellipse},
    {"SecondaryButtonSetsPrimaryTool", Tool::pan, 1, Tool::pan, Tool::window, Tool::length},
    {"FurtherButtonSetsPrimaryTool", Tool::zoom, 4, Tool::zoom, Tool::window, Tool::length},
};

class ToolAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(ToolAssign, SetsTheButtonsField) {
    const AssignCase& c = GetParam();
    // A fresh workspace for each row, so the fields that a row does not touch show their defaults.
    DICOMWorkspace workspace;
    workspace.assign(c.tool, c.button);
    EXPECT_EQ(workspace.tool(), c.primary);
    EXPECT_EQ(workspace.middleTool(), c.middle);
    EXPECT_EQ(workspace.measureTool(), c.measure);
}

// The row's name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, ToolAssign, ::testing::ValuesIn(kAssign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DICOMWorkspaceTools, AssigningTheCurrentToolAnnouncesNothing) {
    DICOMWorkspace workspace;
    QSignalSpy tool(&workspace, &DICOMWorkspace::toolChanged);
    QSignalSpy middle(&workspace, &DICOMWorkspace::middleToolChanged);
    QSignalSpy measure(&workspace, &DICOMWorkspace::measureToolChanged);
    workspace.assign(Tool::browse, 0);
    workspace.assign(Tool::window, 2);
    workspace.assign(Tool::length, 4);  // becomes the primary tool; measureTool stays length
    // The one signal is browse giving way to length in the last call. The first two calls assign
    // what is already set, and the measure tool was length before.
    EXPECT_EQ(tool.count(), 1);
    EXPECT_EQ(middle.count(), 0);
    EXPECT_EQ(measure.count(), 0);
}

TEST(DICOMWorkspaceTools, ButtonsOfEachTool) {
    DICOMWorkspace workspace;
    EXPECT_EQ(workspace.mouseButtons(Tool::browse), (std::set<int>{0}));
    EXPECT_EQ(workspace.mouseButtons(Tool::window), (std::set<int>{2}));
    EXPECT_EQ(workspace.mouseButtons(Tool::pan), (std::set<int>{3}));
    // Length is on button 4 as the default measure tool, and pan is on 3 without having been
    // assigned. Cobb is in none of the fields, so its set is empty.
    EXPECT_EQ(workspace.mouseButtons(Tool::length), (std::set<int>{4}));
    EXPECT_EQ(workspace.mouseButtons(Tool::cobb), (std::set<int>{}));
    workspace.setTool(Tool::length);
    // A tool can sit on several buttons at once: length is now both the primary tool (0) and the
    // measure tool (4). Likewise pan below gains 2 and keeps 3.
    EXPECT_EQ(workspace.mouseButtons(Tool::length), (std::set<int>{0, 4}));
    workspace.setMiddleTool(Tool::pan);
    EXPECT_EQ(workspace.mouseButtons(Tool::pan), (std::set<int>{2, 3}));
}

}  // namespace
}  // namespace varnholt
