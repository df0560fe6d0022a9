/*
 * Maps one key press and a snapshot of the viewer to at most one command; nothing here changes the
 * viewer. decideKey first settles the states that claim the whole keyboard (a shown field, an open
 * sheet), then asks screenKey and after it studyKey. studyKey tries its helpers in a fixed order
 * and the first command found wins, so a key bound in an earlier helper hides the same key in a
 * later one. New settings such as zoom, slab and angles are computed from the snapshot as absolute
 * values, so a stale snapshot would repeat an old step.
 */
#include "dicom_screen/dicom_key_decision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

using K = DICOMKey;
using A = DICOMKeyAction;

// Plus multiplies by 1.2 and minus by 1/1.2, so one of each restores the zoom, up to rounding,
// unless a limit cut in between.
constexpr double kZoomStep = 1.2;
constexpr double kZoomMinimum = 0.1;
constexpr double kZoomMaximum = 20;
// Bounds for the slab, which plusMinusKey moves by 1 per press.
constexpr double kSlabMinimum = 1;
constexpr double kSlabMaximum = 100;
/// 5° per press in the 3D view.
constexpr double kVolumeTurn = std::numbers::pi / 36;
// Radians, about 80°, so the view stops short of looking straight along the vertical axis (π/2 ≈
// 1.571). From 0, sixteen presses of 5° reach about 1.396 and the seventeenth is cut to 1.4.
constexpr double kVolumePitchLimit = 1.4;
/// Degrees of MPR tilt per press, and the furthest tilt.
constexpr double kObliqueLimit = 45;
// MPR has a fixed number of panels; the panelCount of the snapshot counts for compare mode alone.
constexpr int kPlaneCount = 3;

constexpr DICOMKeyCommand command(A action) { return DICOMKeyCommand::of(action); }

/// Left-button tools by key.
constexpr std::pair<K, DICOMMouseTool> kToolKeys[] = {
    {K::a, DICOMMouseTool::angle},   {K::b, DICOMMouseTool::browse}, {K::c, DICOMMouseTool::cobb},
    {K::e, DICOMMouseTool::ellipse}, {K::l, DICOMMouseTool::length}, {K::m, DICOMMouseTool::pan},
    {K::p, DICOMMouseTool::pen},     {K::w, DICOMMouseTool::window}, {K::y, DICOMMouseTool::arrow},
    {K::z, DICOMMouseTool::zoom},
};

/// Window presets by key; 3 and 6 have none.
constexpr std::pair<K, std::string_view> kPresetKeys[] = {
    {K::digit0, "dicom"}, {K::digit1, "auto"},  {K::digit2, "soft"},
    {K::digit4, "bone"},  {K::digit5, "brain"}, {K::digit7, "lung"},
};

// Tools whose keys still work in the 3D view. For the others toolOrPresetKey returns nothing
// there, and since plainKey binds none of those letters, the key goes on to the rest of the
// program.
bool allowedIn3D(DICOMMouseTool tool) {
    return tool == DICOMMouseTool::browse || tool == DICOMMouseTool::window || tool == DICOMMouseTool::pan ||
           tool == DICOMMouseTool::zoom;
}

// Modes in which Return and Ctrl+M may maximize a panel.
bool hasPanels(const DICOMKeyContext& context) {
    return context.mode == DICOMViewMode::compare || context.mode == DICOMViewMode::mpr;
}

/// The number of panels Tab walks through; 0 where it walks through none.
int panelCount(const DICOMKeyContext& context) {
    if (context.mode == DICOMViewMode::compare) return context.panelCount;
    if (context.mode == DICOMViewMode::mpr) return kPlaneCount;
    return 0;
}

// Moves the active panel in a circle. Adding count before the remainder keeps the sum from going
// negative: panel 0 of 3 with step -1 gives (0 + 3 - 1) % 3 = 2. The check on count also keeps the
// remainder from dividing by zero.
std::optional<DICOMKeyCommand> stepPanel(const DICOMKeyContext& context, int step) {
    const int count = panelCount(context);
    if (count <= 0) return std::nullopt;
    return command(A::setActivePanel).withNumber((context.activePanel + count + step) % count).stoppingCine();
}

// Carries a finished value, not a difference. `render` is true for settings that change the
// computed MPR or 3D image and false for zoom.
std::optional<DICOMKeyCommand> valueCommand(A action, double value, bool render) {
    const DICOMKeyCommand changed = command(action).withValue(value);
    return render ? changed.rendering() : changed;
}

// The number is a signed step for stepSeries and stepActive but an index for selectSeries. All of
// them stop cine playback first.
std::optional<DICOMKeyCommand> stepCommand(A action, int number) {
    return command(action).withNumber(number).stoppingCine();
}

/// Keys of the screen itself, which work while busy and without a study; never repeated.
std::optional<DICOMKeyCommand> screenKey(K key, DICOMModifiers modifiers) {
    // Ctrl+Alt+F2/F3 switch virtual terminals on Linux: Ctrl+Shift+F2/F3 do the same here.
    const bool systemChord = modifiers == (kControl | kAlt) || modifiers == (kControl | kShift);
    switch (key) {
        // Only a bare F is taken. Ctrl+F has to fall out of the switch so that openingKey can use
        // it for the PACS search.
        case K::f:
            if (modifiers == kNoModifiers) return command(A::toggleFullScreen);
            break;
        case K::f1:
            if (modifiers == kNoModifiers) return command(A::showHelp);
            break;
        case K::f12:
            if (modifiers == kNoModifiers) return command(A::toggleOverlays);
            if (modifiers == kShift) return command(A::toggleInfo);
            if (modifiers == kControl) return command(A::toggleReferences);
            break;
        case K::f2:
            // A bare F2 returns nothing here and reaches plainKey, where it cycles the MPR
            // projection; bare F3 and Ctrl+F3 likewise have meanings further down.
            if (systemChord) return command(A::toggleSeriesStrip);
            break;
        case K::f3:
            if (systemChord) return command(A::toggleToolbar);
            break;
        default:
            break;
    }
    return std::nullopt;
}

/// Opening a study: no study needed; never repeated.
std::optional<DICOMKeyCommand> openingKey(K key, DICOMModifiers modifiers, const DICOMKeyContext& context) {
    // When the screen does not offer PACS, no later helper binds Ctrl+F, so the key is left to the
    // rest of the program. F8 behaves the same way without an archive.
    if (key == K::f && modifiers == kControl && context.canShowPACS) return command(A::showPACS);
    if (key == K::o && modifiers == kControl) return command(A::chooseFiles);
    if (key == K::o && modifiers == (kControl | kShift)) return command(A::chooseFolder);
    if (key == K::o && modifiers == (kControl | kAlt)) return command(A::chooseVolume);
    if (key == K::u && modifiers == kControl) return command(A::showImportURL);
    if (key == K::f8 && modifiers == kNoModifiers && context.canShowArchive) return command(A::showArchive);
    return std::nullopt;
}

/// Plus and minus: the MPR slab, or the zoom with Control.
std::optional<DICOMKeyCommand> plusMinusKey(bool plus, DICOMModifiers modifiers, const DICOMKeyContext& context) {
    // Shift is accepted because many layouts need it to type a plus. In the slice projection the
    // slab is left alone. At a limit a command is still returned with the limit itself: 99.5 plus
    // 1 gives 100.
    if ((modifiers == kNoModifiers || modifiers == kShift) && context.mode == DICOMViewMode::mpr &&
        context.projection != DICOMProjection::slice)
        return valueCommand(A::setSlab, std::clamp(context.slab + (plus ? 1 : -1), kSlabMinimum, kSlabMaximum), true);
    if (modifiers == kControl || modifiers == (kControl | kShift)) {
        // Works from the zoom in the snapshot: 1 becomes 1.2, then 1.44, while 18 × 1.2 = 21.6 is
        // cut to 20.
        const double zoom = plus ? context.zoom * kZoomStep : context.zoom * (1.0 / kZoomStep);
        return valueCommand(A::setZoom, std::clamp(zoom, kZoomMinimum, kZoomMaximum), false);
    }
    return std::nullopt;
}

/// Arrows and page keys without modifiers; repeats are welcome.
std::optional<DICOMKeyCommand> navigationKey(K key, const DICOMKeyContext& context) {
    if (context.mode == DICOMViewMode::volume) {
        // Yaw may turn without end, so the angle is wrapped into -π to π instead of growing with
        // each repeat: 3.1 + 0.087 = 3.187 comes back as about -3.096, the same direction.
        const auto yaw = [&](double turn) {
            const double angle = context.volumeYaw + turn;
            return valueCommand(A::setVolumeYaw, std::atan2(std::sin(angle), std::cos(angle)), true);
        };
        // Pitch stops at its limits, unlike yaw, which goes round.
        const auto pitch = [&](double turn) {
            return valueCommand(A::setVolumePitch,
                                std::clamp(context.volumePitch + turn, -kVolumePitchLimit, kVolumePitchLimit), true);
        };
        switch (key) {
            case K::left:
                return yaw(-kVolumeTurn);
            case K::right:
                return yaw(kVolumeTurn);
            case K::up:
                return pitch(kVolumeTurn);
            case K::down:
                return pitch(-kVolumeTurn);
            // The page keys have no use in 3D; returning here keeps them from the image steps
            // below.
            default:
                return std::nullopt;
        }
    }
    // These are relative steps and are not compared with the length of the series or the list
    // here.
    switch (key) {
        case K::left:
            return stepCommand(A::stepSeries, -1);
        case K::right:
            return stepCommand(A::stepSeries, 1);
        case K::up:
            return stepCommand(A::stepActive, -1);
        case K::down:
            return stepCommand(A::stepActive, 1);
        case K::pageUp:
            return stepCommand(A::stepActive, -10);
        case K::pageDown:
            return stepCommand(A::stepActive, 10);
        default:
            return std::nullopt;
    }
}

/// Tool and window-preset keys without modifiers.
std::optional<DICOMKeyCommand> toolOrPresetKey(K key, const DICOMKeyContext& context) {
    const bool volume = context.mode == DICOMViewMode::volume;
    // No key stands in both tables, so the order of the two searches does not matter. A key in
    // neither, such as 3 or 6, gives nothing.
    for (const auto& [toolKey, tool] : kToolKeys)
        if (toolKey == key) {
            if (volume && !allowedIn3D(tool)) return std::nullopt;
            return command(A::assignTool).withTool(tool);
        }
    for (const auto& [presetKey, preset] : kPresetKeys)
        if (presetKey == key) {
            // Of the presets, the 3D view accepts only the one on 0.
            if (volume && key != K::digit0) return std::nullopt;
            // The preset is a view of a string literal, so it stays valid after the command has
            // been copied and returned.
            return command(A::applyWindow).withPreset(preset);
        }
    return std::nullopt;
}

/// The other keys without modifiers; never repeated.
std::optional<DICOMKeyCommand> plainKey(K key, const DICOMKeyContext& context) {
    switch (key) {
        case K::home:
            return stepCommand(A::selectSeries, 0);
        case K::end:
            // Relies on studyKey having returned earlier for zero series; otherwise the index
            // would be -1.
            return stepCommand(A::selectSeries, context.seriesCount - 1);
        case K::f4:
            // Shift+F4 in chordKey leads back to the original mode.
            return command(A::chooseMode).withMode(DICOMViewMode::compare);
        case K::f5:
            return command(A::toggleSync);
        case K::tab:
            return stepPanel(context, 1);
        case K::returnKey:
        case K::keypadEnter:
            if (hasPanels(context)) return command(A::maximize);
            return std::nullopt;
        case K::f3:
            return command(A::openField);
        case K::r:
            // In 3D, R gives the same command as B.
            if (context.mode == DICOMViewMode::volume) return command(A::assignTool).withTool(DICOMMouseTool::browse);
            return std::nullopt;
        case K::f2: {
            if (context.mode != DICOMViewMode::mpr) return std::nullopt;
            // Finds the place of the current projection and takes the next one. The remainder
            // leads from the last to the first: with n projections, place n - 1 gives n % n = 0.
            const auto current =
                std::find(kAllDICOMProjections.begin(), kAllDICOMProjections.end(), context.projection) -
                kAllDICOMProjections.begin();
            const auto next = kAllDICOMProjections[static_cast<size_t>(current + 1) % kAllDICOMProjections.size()];
            return command(A::setProjection).withProjection(next).rendering();
        }
        case K::f11:
            return command(A::toggleInverted);
        default:
            return std::nullopt;
    }
}

/// Alt + arrows tilt the MPR planes; repeats are welcome.
std::optional<DICOMKeyCommand> tiltKey(K key, const DICOMKeyContext& context) {
    // Tilt is in degrees, one per press, and stops at ±45 instead of wrapping: 44.5 + 1 gives 45.
    // Up lowers the pitch here, whereas in the 3D view it raises it.
    const auto yaw = [&](double step) {
        return valueCommand(A::setObliqueYaw, std::clamp(context.obliqueYaw + step, -kObliqueLimit, kObliqueLimit),
                            true);
    };
    const auto pitch = [&](double step) {
        return valueCommand(A::setObliquePitch, std::clamp(context.obliquePitch + step, -kObliqueLimit, kObliqueLimit),
                            true);
    };
    switch (key) {
        case K::left:
            return yaw(-1);
        case K::right:
            return yaw(1);
        case K::up:
            return pitch(-1);
        case K::down:
            return pitch(1);
        default:
            return std::nullopt;
    }
}

/// Keys with modifiers; never repeated.
std::optional<DICOMKeyCommand> chordKey(K key, DICOMModifiers modifiers, const DICOMKeyContext& context) {
    const bool volume = context.mode == DICOMViewMode::volume;
    // Modifiers are compared for equality, not tested bit by bit, so Ctrl+Shift never counts as
    // Ctrl and a chord with an extra modifier matches nothing.
    const bool control = modifiers == kControl;
    const bool controlShift = modifiers == (kControl | kShift);
    const bool controlAlt = modifiers == (kControl | kAlt);
    switch (key) {
        case K::f4:
            if (modifiers == kShift) return command(A::chooseMode).withMode(DICOMViewMode::original);
            break;
        case K::tab:
            if (modifiers == kShift) return stepPanel(context, -1);
            break;
        case K::m:
            if (control && hasPanels(context)) return command(A::maximize);
            break;
        // Not tied to the current mode, because choosePlane brings up MPR when needed. Ctrl+Alt+3
        // yields number 0, the first panel.
        case K::digit1:
        case K::digit2:
        case K::digit3:
            if (!controlAlt) break;
            // Coronal, sagittal, axial: the panel of each plane is its place among the planes.
            return command(A::choosePlane).withNumber(key == K::digit1 ? 1 : key == K::digit2 ? 2 : 0);
        case K::f3:
            // The centre is empty without a volume, so it must be tested before it is
            // dereferenced.
            if (control && context.mode == DICOMViewMode::mpr && context.volumeCentre)
                return command(A::centreCrosshair).withPoint(*context.volumeCentre);
            break;
        case K::digit0:
            if (control) return command(A::fitImage);
            break;
        case K::f11:
            if (control && context.canShowWindow) return command(A::showWindow);
            break;
        case K::e:
            if (control && context.imageReady && context.canExport) return command(A::exportPNG);
            break;
        case K::t:
            // Ctrl+Alt+T opens a terminal on many Linux desktops: Ctrl+Shift+T does the same here.
            if (controlAlt || controlShift) return command(A::showTags);
            break;
        case K::leftBracket:
            // Adding 270 turns back by 90 without a negative remainder: 0 gives 270 and 90 gives
            // 0. This needs a rotation that is not below -270.
            if (control) return command(A::setRotation).withNumber((context.rotation + 270) % 360);
            if (controlShift) return command(A::toggleFlipHorizontal);
            break;
        case K::rightBracket:
            if (control) return command(A::setRotation).withNumber((context.rotation + 90) % 360);
            if (controlShift) return command(A::toggleFlipVertical);
            break;
        case K::backslash:
            if (controlShift) return command(A::resetView);
            break;
        case K::r:
            if (control) return command(A::resetAll);
            break;
        // Both delete keys clear the measurements, but not in 3D, where the measuring tools have
        // no keys either.
        case K::backspace:
        case K::forwardDelete:
            if (control && !volume) return command(A::clearMeasurements);
            break;
        case K::z:
            if (control && !volume) return command(A::undoMeasurement);
            break;
        default:
            break;
    }
    return std::nullopt;
}

/// The study keys, after the screen's own.
std::optional<DICOMKeyCommand> studyKey(const DICOMKeyPress& press, const DICOMKeyContext& context, bool plus,
                                        bool minus) {
    const K key = press.key;
    const DICOMModifiers modifiers = press.modifiers;
    // A running import blocks everything in this function except the first press of Escape.
    // Without the second return, a study could be opened or changed during the import.
    if (context.busy) {
        if (key == K::escape && modifiers == kNoModifiers && !press.repeated) return command(A::cancelImport);
        return std::nullopt;
    }
    // Must come before the test for series, because opening is how an empty viewer gets its first
    // study.
    if (!press.repeated)
        if (auto opening = openingKey(key, modifiers, context)) return opening;
    // Everything below may assume at least one series.
    if (context.seriesCount == 0) return std::nullopt;
    // Stands before the tests for repeats, so that a held key goes on zooming or changing the
    // slab.
    if (plus || minus)
        if (auto changed = plusMinusKey(plus, modifiers, context)) return changed;
    if (modifiers == kNoModifiers) {
        // Arrows and page keys are answered before repeats are dropped; the tools, presets and
        // other plain keys after it act once per press.
        if (auto navigation = navigationKey(key, context)) return navigation;
        if (press.repeated) return std::nullopt;
        if (auto chosen = toolOrPresetKey(key, context)) return chosen;
        return plainKey(key, context);
    }
    // Also ahead of the repeat test, so a held arrow keeps tilting. Outside MPR, Alt alone reaches
    // chordKey, which has no chord for it.
    if (context.mode == DICOMViewMode::mpr && modifiers == kAlt) return tiltKey(key, context);
    if (press.repeated) return std::nullopt;
    return chordKey(key, modifiers, context);
}

}  // namespace

// The single place where the decision's input is read from the workspace. The four flags describe
// what the screen offers, so the caller supplies them.
DICOMKeyContext keyContext(const DICOMWorkspace& workspace, bool canExport, bool canShowArchive, bool canShowWindow,
                           bool canShowPACS) {
    DICOMKeyContext context;
    context.fieldShown = workspace.showField();
    context.importURLShown = workspace.showImportURL();
    context.tagsShown = workspace.showTags();
    context.busy = workspace.busy();
    context.seriesCount = static_cast<int>(workspace.series().size());
    context.mode = workspace.mode();
    context.projection = workspace.projection();
    context.slab = workspace.slab();
    context.zoom = workspace.zoom();
    context.rotation = workspace.rotation();
    context.volumeYaw = workspace.volumeYaw();
    context.volumePitch = workspace.volumePitch();
    context.obliqueYaw = workspace.obliqueYaw();
    context.obliquePitch = workspace.obliquePitch();
    context.synchronize = workspace.synchronize();
    context.activePanel = workspace.activePanel();
    context.panelCount = workspace.panelCount();
    // Stays empty without a volume, which in turn disables Ctrl+F3.
    if (workspace.volume()) context.volumeCentre = workspace.volume()->center();
    // Export needs all three conditions: an image exists, it is not being loaded, and no rendering
    // is under way.
    context.imageReady = workspace.activeImage().has_value() && !workspace.loadingImage() && !workspace.rendering();
    context.canExport = canExport;
    context.canShowArchive = canShowArchive;
    context.canShowWindow = canShowWindow;
    context.canShowPACS = canShowPACS;
    return context;
}

std::optional<DICOMKeyCommand> decideKey(const DICOMKeyPress& press, const DICOMKeyContext& context) {
    if (press.super) return std::nullopt;
    const K key = press.key;
    // While the field is shown this branch returns in every case, so no other binding can act
    // behind it. Escape, for example, closes the field even during an import, and F3 closes what
    // F3 opened.
    if (context.fieldShown) {
        if (press.modifiers != kNoModifiers || press.repeated) return std::nullopt;
        if (key == K::f) return command(A::toggleFullScreen);
        if (key == K::escape || key == K::f3) return command(A::closeField);
        return std::nullopt;
    }
    // With a sheet open, letters belong to its text boxes and must not pick tools.
    if (key == K::space || context.importURLShown || context.tagsShown) return std::nullopt;
    // The equals key counts as plus with or without Shift, and the keypad has its own key codes.
    const bool plus = key == K::equal || key == K::keypadPlus;
    const bool minus = key == K::minus || key == K::keypadMinus;
    // Repeats skip the screen's keys, or holding F would flip full screen back and forth.
    if (!press.repeated)
        if (auto screen = screenKey(key, press.modifiers)) return screen;
    return studyKey(press, context, plus, minus);
}

}  // namespace varnholt
