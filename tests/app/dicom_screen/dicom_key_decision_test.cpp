// Every row of the screen's key table through the decision, with the conditions that
// make a key unhandled: the 3D field, the open sheets, a busy import, no study, the wrong
// mode, a missing action, repeats and extra modifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>

#include "dicom_screen/dicom_key_decision.h"

namespace varnholt {
namespace {

using K = DICOMKey;
using A = DICOMKeyAction;
using Mode = DICOMViewMode;
using Tool = DICOMMouseTool;
using Projection = DICOMProjection;

constexpr double kTurn = std::numbers::pi / 36;

DICOMKeyPress press(K key, DICOMModifiers modifiers = kNoModifiers) { return {key, modifiers, false, false}; }
DICOMKeyPress repeat(K key, DICOMModifiers modifiers = kNoModifiers) { return {key, modifiers, true, false}; }

/// A study of three series in `mode`, every action of the screen offered.
DICOMKeyContext study(Mode mode = Mode::original, std::function<void(DICOMKeyContext&)> change = {}) {
    DICOMKeyContext context;
    context.seriesCount = 3;
    context.mode = mode;
    context.imageReady = true;
    context.canExport = context.canShowArchive = context.canShowWindow = context.canShowPACS = true;
    if (change) change(context);
    return context;
}

/// Nothing open.
DICOMKeyContext empty(std::function<void(DICOMKeyContext&)> change = {}) {
    DICOMKeyContext context = study(Mode::original, std::move(change));
    context.seriesCount = 0;
    return context;
}

DICOMKeyContext busy() {
    return study(Mode::original, [](DICOMKeyContext& context) { context.busy = true; });
}

DICOMKeyCommand run(A action) { return DICOMKeyCommand::of(action); }
DICOMKeyCommand value(A action, double amount, bool render) {
    const DICOMKeyCommand changed = run(action).withValue(amount);
    return render ? changed.rendering() : changed;
}
DICOMKeyCommand step(A action, int number) { return run(action).withNumber(number).stoppingCine(); }
DICOMKeyCommand tool(Tool chosen) { return run(A::assignTool).withTool(chosen); }
DICOMKeyCommand preset(std::string_view name) { return run(A::applyWindow).withPreset(name); }
DICOMKeyCommand number(A action, int amount) { return run(action).withNumber(amount); }

struct KeyCase {
    const char* name;
    DICOMKeyPress press;
    DICOMKeyContext context;
    std::optional<DICOMKeyCommand> expected;
};

void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

const KeyCase kKeyCases[] = {
    // The screen's own keys: also while busy and without a study.
    {"F_FullScreen", press(K::f), study(), run(A::toggleFullScreen)},
    {"F_FullScreenWhileBusy", press(K::f), busy(), run(A::toggleFullScreen)},
    {"F1_HelpWithoutStudy", press(K::f1), empty(), run(A::showHelp)},
    {"F1_HelpWhileBusy", press(K::f1), busy(), run(A::showHelp)},
    {"F12_Overlays", press(K::f12), busy(), run(A::toggleOverlays)},
    {"ShiftF12_PatientData", press(K::f12, kShift), busy(), run(A::toggleInfo)},
    {"CtrlF12_ReferenceLines", press(K::f12, kControl), empty(), run(A::toggleReferences)},
    {"CtrlAltF2_SeriesStrip", press(K::f2, kControl | kAlt), empty(), run(A::toggleSeriesStrip)},
    {"CtrlShiftF2_SeriesStripTwin", press(K::f2, kControl | kShift), busy(), run(A::toggleSeriesStrip)},
    {"CtrlAltF3_Toolbar", press(K::f3, kControl | kAlt), empty(), run(A::toggleToolbar)},
    {"CtrlShiftF3_ToolbarTwin", press(K::f3, kControl | kShift), busy(), run(A::toggleToolbar)},
    {"F1_RepeatNotTaken", repeat(K::f1), study(), std::nullopt},
    {"F_RepeatNotTaken", repeat(K::f), study(), std::nullopt},
    {"AltF12_NotTaken", press(K::f12, kAlt), study(), std::nullopt},
    {"ShiftF_NotTaken", press(K::f, kShift), study(), std::nullopt},

    // The 3D field over the screen: F, Escape and F3 only.
    {"Field_F_FullScreen", press(K::f), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }),
     run(A::toggleFullScreen)},
    {"Field_Escape_Closes", press(K::escape), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }),
     run(A::closeField)},
    {"Field_F3_Closes", press(K::f3), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }), run(A::closeField)},
    {"Field_F1_NotTaken", press(K::f1), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }), std::nullopt},
    {"Field_Arrow_NotTaken", press(K::left), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }), std::nullopt},
    {"Field_ShiftEscape_NotTaken", press(K::escape, kShift), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }),
     std::nullopt},
    {"Field_RepeatedEscape_NotTaken", repeat(K::escape), study(Mode::mpr, [](auto& c) { c.fieldShown = true; }),
     std::nullopt},

    // Never the screen's.
    {"Space_NeverTaken", press(K::space), study(), std::nullopt},
    {"SuperChord_NeverTaken", DICOMKeyPress{K::f1, kNoModifiers, false, true}, study(), std::nullopt},
    {"SuperEscape_NeverTakenWhileBusy", DICOMKeyPress{K::escape, kNoModifiers, false, true}, busy(), std::nullopt},
    {"LinkSheetOpen_NothingTaken", press(K::f1), study(Mode::original, [](auto& c) { c.importURLShown = true; }),
     std::nullopt},
    {"TagsSheetOpen_NothingTaken", press(K::l), study(Mode::original, [](auto& c) { c.tagsShown = true; }),
     std::nullopt},

    // Group 0: busy.
    {"Busy_Escape_Cancels", press(K::escape), busy(), run(A::cancelImport)},
    {"Busy_RepeatedEscape_NotTaken", repeat(K::escape), busy(), std::nullopt},
    {"Busy_Arrow_NotTaken", press(K::left), busy(), std::nullopt},
    {"Busy_ToolKey_NotTaken", press(K::b), busy(), std::nullopt},
    {"Busy_CtrlO_NotTaken", press(K::o, kControl), busy(), std::nullopt},
    {"Idle_Escape_NotTaken", press(K::escape), study(), std::nullopt},

    // Group 1: opening, without a study.
    {"CtrlF_PACS", press(K::f, kControl), empty(), run(A::showPACS)},
    {"CtrlF_NoPACS_NotTaken", press(K::f, kControl), empty([](auto& c) { c.canShowPACS = false; }), std::nullopt},
    {"CtrlO_Files", press(K::o, kControl), empty(), run(A::chooseFiles)},
    {"CtrlShiftO_Folder", press(K::o, kControl | kShift), empty(), run(A::chooseFolder)},
    {"CtrlAltO_Volumes", press(K::o, kControl | kAlt), empty(), run(A::chooseVolume)},
    {"CtrlU_Link", press(K::u, kControl), empty(), run(A::showImportURL)},
    {"F8_StudyList", press(K::f8), empty(), run(A::showArchive)},
    {"F8_NoStudyList_NotTaken", press(K::f8), empty([](auto& c) { c.canShowArchive = false; }), std::nullopt},
    {"CtrlO_Repeated_NotTaken", repeat(K::o, kControl), empty(), std::nullopt},
    {"AltO_NotTaken", press(K::o, kAlt), study(), std::nullopt},
    {"NoStudy_Arrow_NotTaken", press(K::left), empty(), std::nullopt},
    {"NoStudy_ToolKey_NotTaken", press(K::l), empty(), std::nullopt},

    // Group 2: plus and minus.
    {"Plus_ThickensMIPSlab", press(K::equal), study(Mode::mpr, [](auto& c) { c.projection = Projection::mip; }),
     value(A::setSlab, 11, true)},
    {"ShiftPlus_ThickensSlab", press(K::equal, kShift),
     study(Mode::mpr, [](auto& c) { c.projection = Projection::minip; }), value(A::setSlab, 11, true)},
    {"KeypadMinus_ThinsSlab", press(K::keypadMinus),
     study(Mode::mpr, [](auto& c) { c.projection = Projection::average; }), value(A::setSlab, 9, true)},
    {"RepeatedKeypadPlus_ThickensSlab", repeat(K::keypadPlus),
     study(Mode::mpr, [](auto& c) { c.projection = Projection::mip; }), value(A::setSlab, 11, true)},
    {"Plus_SlabStopsAt100", press(K::equal),
     study(Mode::mpr,
           [](auto& c) {
               c.projection = Projection::mip;
               c.slab = 100;
           }),
     value(A::setSlab, 100, true)},
    {"Minus_SlabStopsAt1", press(K::minus),
     study(Mode::mpr,
           [](auto& c) {
               c.projection = Projection::mip;
               c.slab = 1;
           }),
     value(A::setSlab, 1, true)},
    {"Plus_SingleSlice_NotTaken", press(K::equal), study(Mode::mpr), std::nullopt},
    {"Plus_2D_NotTaken", press(K::equal), study(), std::nullopt},
    {"CtrlPlus_ZoomsIn", press(K::equal, kControl), study(), value(A::setZoom, 1.2, false)},
    {"CtrlShiftPlus_ZoomsIn", press(K::equal, kControl | kShift), study(), value(A::setZoom, 1.2, false)},
    {"CtrlKeypadPlus_ZoomsInInMPR", press(K::keypadPlus, kControl),
     study(Mode::mpr, [](auto& c) { c.projection = Projection::mip; }), value(A::setZoom, 1.2, false)},
    {"CtrlMinus_ZoomsOut", press(K::minus, kControl), study(Mode::original, [](auto& c) { c.zoom = 1.2; }),
     value(A::setZoom, 1, false)},
    {"CtrlMinus_StaysAtTheSmallestZoom", press(K::minus, kControl),
     study(Mode::original, [](auto& c) { c.zoom = 0.1; }), value(A::setZoom, 0.1, false)},
    {"CtrlPlus_StaysAtTheLargestZoom", press(K::equal, kControl), study(Mode::original, [](auto& c) { c.zoom = 20; }),
     value(A::setZoom, 20, false)},
    {"RepeatedCtrlPlus_ZoomsIn", repeat(K::equal, kControl), study(), value(A::setZoom, 1.2, false)},
    {"AltPlus_NotTaken", press(K::equal, kAlt), study(), std::nullopt},

    // Group 3: arrows and page keys.
    {"Left_PreviousSeries", press(K::left), study(), step(A::stepSeries, -1)},
    {"RepeatedRight_NextSeries", repeat(K::right), study(Mode::compare), step(A::stepSeries, 1)},
    {"Up_PreviousSlice", press(K::up), study(Mode::mpr), step(A::stepActive, -1)},
    {"RepeatedDown_NextSlice", repeat(K::down), study(), step(A::stepActive, 1)},
    {"PageUp_TenBack", press(K::pageUp), study(), step(A::stepActive, -10)},
    {"PageDown_TenOn", repeat(K::pageDown), study(), step(A::stepActive, 10)},
    {"Volume_Left_TurnsLeft", press(K::left), study(Mode::volume), value(A::setVolumeYaw, -kTurn, true)},
    {"Volume_Right_WrapsPastPi", repeat(K::right),
     study(Mode::volume, [](auto& c) { c.volumeYaw = std::numbers::pi - 0.01; }),
     value(A::setVolumeYaw, -std::numbers::pi + kTurn - 0.01, true)},
    {"Volume_Up_TiltsUp", press(K::up), study(Mode::volume), value(A::setVolumePitch, kTurn, true)},
    {"Volume_Down_StopsAtTheLimit", press(K::down), study(Mode::volume, [](auto& c) { c.volumePitch = -1.4; }),
     value(A::setVolumePitch, -1.4, true)},
    {"Volume_PageUp_NotTaken", press(K::pageUp), study(Mode::volume), std::nullopt},
    {"Volume_PageDown_NotTaken", press(K::pageDown), study(Mode::volume), std::nullopt},

    // Group 4: tools and window presets.
    {"A_Angle", press(K::a), study(), tool(Tool::angle)},
    {"B_Browse", press(K::b), study(), tool(Tool::browse)},
    {"C_Cobb", press(K::c), study(), tool(Tool::cobb)},
    {"E_Ellipse", press(K::e), study(), tool(Tool::ellipse)},
    {"L_Length", press(K::l), study(), tool(Tool::length)},
    {"M_Pan", press(K::m), study(), tool(Tool::pan)},
    {"P_Pen", press(K::p), study(), tool(Tool::pen)},
    {"W_Window", press(K::w), study(), tool(Tool::window)},
    {"Y_Arrow", press(K::y), study(), tool(Tool::arrow)},
    {"Z_Zoom", press(K::z), study(), tool(Tool::zoom)},
    {"RepeatedB_AssignsOnce", repeat(K::b), study(), std::nullopt},
    {"ShiftB_NotTaken", press(K::b, kShift), study(), std::nullopt},
    {"Volume_B_Browse", press(K::b), study(Mode::volume), tool(Tool::browse)},
    {"Volume_W_Window", press(K::w), study(Mode::volume), tool(Tool::window)},
    {"Volume_M_Pan", press(K::m), study(Mode::volume), tool(Tool::pan)},
    {"Volume_Z_Zoom", press(K::z), study(Mode::volume), tool(Tool::zoom)},
    {"Volume_L_NotTaken", press(K::l), study(Mode::volume), std::nullopt},
    {"Volume_A_NotTaken", press(K::a), study(Mode::volume), std::nullopt},
    {"Digit0_DICOMWindow", press(K::digit0), study(), preset("dicom")},
    {"Digit1_AutoWindow", press(K::digit1), study(), preset("auto")},
    {"Digit2_SoftTissue", press(K::digit2), study(Mode::mpr), preset("soft")},
    {"Digit4_Bone", press(K::digit4), study(), preset("bone")},
    {"Digit5_Brain", press(K::digit5), study(), preset("brain")},
    {"Digit7_Lung", press(K::digit7), study(), preset("lung")},
    {"Digit3_NoPreset", press(K::digit3), study(), std::nullopt},
    {"Digit6_NoPreset", press(K::digit6), study(), std::nullopt},
    {"Volume_Digit0_DICOMWindow", press(K::digit0), study(Mode::volume), preset("dicom")},
    {"Volume_Digit1_NotTaken", press(K::digit1), study(Mode::volume), std::nullopt},
    {"Volume_Digit7_NotTaken", press(K::digit7), study(Mode::volume), std::nullopt},
    {"AltDigit_OutsideMPR_NotTaken", press(K::digit2, kAlt), study(), std::nullopt},
    {"CtrlDigit5_NotTaken", press(K::digit5, kControl), study(), std::nullopt},

    // Group 5: the other keys, with and without Shift.
    {"Home_FirstSeries", press(K::home), study(), step(A::selectSeries, 0)},
    {"End_LastSeries", press(K::end), study(), step(A::selectSeries, 2)},
    {"RepeatedHome_NotTaken", repeat(K::home), study(), std::nullopt},
    {"F4_Compare", press(K::f4), study(), run(A::chooseMode).withMode(Mode::compare)},
    {"ShiftF4_Single2D", press(K::f4, kShift), study(Mode::compare), run(A::chooseMode).withMode(Mode::original)},
    {"F5_Synchronisation", press(K::f5), study(), run(A::toggleSync)},
    {"Tab_NextComparePanel", press(K::tab),
     study(Mode::compare,
           [](auto& c) {
               c.panelCount = 4;
               c.activePanel = 3;
           }),
     step(A::setActivePanel, 0)},
    {"Tab_NextPlane", press(K::tab), study(Mode::mpr, [](auto& c) { c.activePanel = 1; }), step(A::setActivePanel, 2)},
    {"ShiftTab_FromFirstOfThree", press(K::tab, kShift), study(Mode::mpr), step(A::setActivePanel, 2)},
    {"ShiftTab_PreviousComparePanel", press(K::tab, kShift),
     study(Mode::compare,
           [](auto& c) {
               c.panelCount = 2;
               c.activePanel = 1;
           }),
     step(A::setActivePanel, 0)},
    {"Tab_2D_NotTaken", press(K::tab), study(), std::nullopt},
    {"Tab_Volume_NotTaken", press(K::tab), study(Mode::volume), std::nullopt},
    {"Tab_CompareWithoutPanels_NotTaken", press(K::tab), study(Mode::compare, [](auto& c) { c.panelCount = 0; }),
     std::nullopt},
    {"Return_MaximizesComparePanel", press(K::returnKey), study(Mode::compare), run(A::maximize)},
    {"KeypadEnter_MaximizesPlane", press(K::keypadEnter), study(Mode::mpr), run(A::maximize)},
    {"Return_2D_NotTaken", press(K::returnKey), study(), std::nullopt},
    {"CtrlM_MaximizesPlane", press(K::m, kControl), study(Mode::mpr), run(A::maximize)},
    {"CtrlM_2D_NotTaken", press(K::m, kControl), study(), std::nullopt},
    {"F3_OpensTheField", press(K::f3), study(), run(A::openField)},
    {"Volume_R_RotatesWithTheLeftButton", press(K::r), study(Mode::volume), tool(Tool::browse)},
    {"R_2D_NotTaken", press(K::r), study(), std::nullopt},
    {"F2_SliceToMIP", press(K::f2), study(Mode::mpr),
     run(A::setProjection).withProjection(Projection::mip).rendering()},
    {"F2_MinIPToAverage", press(K::f2), study(Mode::mpr, [](auto& c) { c.projection = Projection::minip; }),
     run(A::setProjection).withProjection(Projection::average).rendering()},
    {"F2_AverageBackToSlice", press(K::f2), study(Mode::mpr, [](auto& c) { c.projection = Projection::average; }),
     run(A::setProjection).withProjection(Projection::slice).rendering()},
    {"F2_2D_NotTaken", press(K::f2), study(), std::nullopt},
    {"F11_Inversion", press(K::f11), study(), run(A::toggleInverted)},
    {"F11_NoStudy_NotTaken", press(K::f11), empty(), std::nullopt},

    // Group 6: Alt + arrows tilt the MPR planes.
    {"AltLeft_TiltsLeft", press(K::left, kAlt), study(Mode::mpr), value(A::setObliqueYaw, -1, true)},
    {"AltRight_StopsAt45AndRenders", press(K::right, kAlt), study(Mode::mpr, [](auto& c) { c.obliqueYaw = 45; }),
     value(A::setObliqueYaw, 45, true)},
    {"AltUp_TiltsUp", repeat(K::up, kAlt), study(Mode::mpr), value(A::setObliquePitch, -1, true)},
    {"AltDown_TiltsDown", press(K::down, kAlt), study(Mode::mpr, [](auto& c) { c.obliquePitch = -45; }),
     value(A::setObliquePitch, -44, true)},
    {"AltReturn_MPR_NotTaken", press(K::returnKey, kAlt), study(Mode::mpr), std::nullopt},
    {"AltDigit_MPR_NotTaken", press(K::digit1, kAlt), study(Mode::mpr), std::nullopt},
    {"AltLeft_2D_NotTaken", press(K::left, kAlt), study(), std::nullopt},

    // Group 7: chords.
    {"CtrlAlt1_CoronalFromVolume", press(K::digit1, kControl | kAlt), study(Mode::volume), number(A::choosePlane, 1)},
    {"CtrlAlt2_Sagittal", press(K::digit2, kControl | kAlt), study(Mode::mpr), number(A::choosePlane, 2)},
    {"CtrlAlt3_Axial", press(K::digit3, kControl | kAlt), study(), number(A::choosePlane, 0)},
    {"CtrlF3_CentresTheCrosshair", press(K::f3, kControl),
     study(Mode::mpr,
           [](auto& c) {
               c.volumeCentre = DICOMVector{1, 2, 3};
           }),
     run(A::centreCrosshair).withPoint({1, 2, 3})},
    {"CtrlF3_WithoutVolume_NotTaken", press(K::f3, kControl), study(Mode::mpr), std::nullopt},
    {"CtrlF3_2D_NotTaken", press(K::f3, kControl),
     study(Mode::original,
           [](auto& c) {
               c.volumeCentre = DICOMVector{1, 2, 3};
           }),
     std::nullopt},
    {"Ctrl0_FitsTheImage", press(K::digit0, kControl), study(), run(A::fitImage)},
    {"CtrlF11_WindowEditor", press(K::f11, kControl), study(), run(A::showWindow)},
    {"CtrlF11_NoEditor_NotTaken", press(K::f11, kControl),
     study(Mode::original, [](auto& c) { c.canShowWindow = false; }), std::nullopt},
    {"CtrlE_ExportsPNG", press(K::e, kControl), study(), run(A::exportPNG)},
    {"CtrlE_WhileLoading_NotTaken", press(K::e, kControl), study(Mode::original, [](auto& c) { c.imageReady = false; }),
     std::nullopt},
    {"CtrlE_NoExport_NotTaken", press(K::e, kControl), study(Mode::original, [](auto& c) { c.canExport = false; }),
     std::nullopt},
    {"CtrlAltT_Tags", press(K::t, kControl | kAlt), study(), run(A::showTags)},
    {"CtrlShiftT_TagsTwin", press(K::t, kControl | kShift), study(), run(A::showTags)},
    {"CtrlT_NotTaken", press(K::t, kControl), study(), std::nullopt},
    {"CtrlLeftBracket_TurnsLeft", press(K::leftBracket, kControl), study(), number(A::setRotation, 270)},
    {"CtrlRightBracket_TurnsRight", press(K::rightBracket, kControl),
     study(Mode::original, [](auto& c) { c.rotation = 270; }), number(A::setRotation, 0)},
    {"CtrlShiftLeftBracket_MirrorsHorizontally", press(K::leftBracket, kControl | kShift), study(),
     run(A::toggleFlipHorizontal)},
    {"CtrlShiftRightBracket_MirrorsVertically", press(K::rightBracket, kControl | kShift), study(),
     run(A::toggleFlipVertical)},
    {"CtrlShiftBackslash_ResetsTheView", press(K::backslash, kControl | kShift), study(), run(A::resetView)},
    {"CtrlBackslash_NotTaken", press(K::backslash, kControl), study(), std::nullopt},
    {"CtrlR_ResetsAll", press(K::r, kControl), study(Mode::mpr), run(A::resetAll)},
    {"CtrlR_ResetsAllInVolume", press(K::r, kControl), study(Mode::volume), run(A::resetAll)},
    {"CtrlBackspace_ClearsMeasurements", press(K::backspace, kControl), study(), run(A::clearMeasurements)},
    {"CtrlForwardDelete_ClearsMeasurements", press(K::forwardDelete, kControl), study(Mode::compare),
     run(A::clearMeasurements)},
    {"Volume_CtrlBackspace_NotTaken", press(K::backspace, kControl), study(Mode::volume), std::nullopt},
    {"CtrlZ_Undoes", press(K::z, kControl), study(), run(A::undoMeasurement)},
    {"Volume_CtrlZ_NotTaken", press(K::z, kControl), study(Mode::volume), std::nullopt},
    {"RepeatedCtrlZ_NotTaken", repeat(K::z, kControl), study(), std::nullopt},
};

class DecideKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecideKey, MatchesTable) {
    const KeyCase& row = GetParam();
    const std::optional<DICOMKeyCommand> got = decideKey(row.press, row.context);
    ASSERT_EQ(got.has_value(), row.expected.has_value());
    if (!got) return;
    // Computed angles and zooms are compared within rounding; everything else exactly.
    DICOMKeyCommand gotRest = *got, expectedRest = *row.expected;
    EXPECT_NEAR(gotRest.value, expectedRest.value, 1e-12);
    gotRest.value = expectedRest.value = 0;
    EXPECT_TRUE(gotRest == expectedRest) << "action " << int(got->action) << ", number " << got->number;
}

INSTANTIATE_TEST_SUITE_P(Table, DecideKey, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
