#pragma once
// What a key of the DICOM screen does: one pure decision from the press and a snapshot of
// the viewer to a command, or to nothing when the key is not the screen's (it then goes
// on to the rest of the program unchanged).
//
// The keys are those of the original keyboard with Command and Control both on Ctrl and
// Option on Alt. Chords the Linux desktop keeps for itself (Ctrl+Alt+F2, Ctrl+Alt+F3,
// Ctrl+Alt+T) keep their binding and have a twin with Shift in place of Alt. A chord with
// the Super key, and Space, are never the screen's.
#include <optional>
#include <string_view>

#include "dicom/dicom_vector.h"
#include "dicom_screen/dicom_key.h"
#include "volume/dicom_projection.h"
#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_view_mode.h"

namespace varnholt {

class DICOMWorkspace;

/// The viewer as the decision reads it, taken at the time of the key.
struct DICOMKeyContext {
    bool fieldShown = false;
    bool importURLShown = false;
    bool tagsShown = false;
    bool busy = false;
    int seriesCount = 0;
    DICOMViewMode mode = DICOMViewMode::original;
    DICOMProjection projection = DICOMProjection::slice;
    double slab = 10;
    double zoom = 1;
    int rotation = 0;
    double volumeYaw = 0;
    double volumePitch = 0;
    double obliqueYaw = 0;
    double obliquePitch = 0;
    bool synchronize = true;
    int activePanel = 0;
    int panelCount = 1;
    /// The centre of the loaded volume's bounds; nothing without a volume.
    std::optional<DICOMVector> volumeCentre;
    /// The active view has an image that is not loading, and no 3D image is being rendered.
    bool imageReady = false;
    // Which of the screen's optional actions it offers.
    bool canExport = false;
    bool canShowArchive = false;
    bool canShowWindow = false;
    bool canShowPACS = false;
};

/// The snapshot of `workspace` and of the actions the screen offers.
DICOMKeyContext keyContext(const DICOMWorkspace& workspace, bool canExport, bool canShowArchive, bool canShowWindow,
                           bool canShowPACS);

enum class DICOMKeyAction {
    // The screen and its sheets
    toggleFullScreen,
    showHelp,
    toggleOverlays,
    toggleInfo,
    toggleReferences,
    toggleSeriesStrip,
    toggleToolbar,
    closeField,
    cancelImport,
    // Opening
    showPACS,
    chooseFiles,   // files and folders
    chooseFolder,  // folders only
    chooseVolume,  // folders only, starting at the mounted volumes
    showImportURL,
    showArchive,
    // Values computed by the decision: `value`, or `number` for integers
    setSlab,
    setZoom,
    setVolumeYaw,
    setVolumePitch,
    setObliqueYaw,
    setObliquePitch,
    setRotation,
    setActivePanel,
    setProjection,  // `projection`
    // Navigation: `number` slices or series
    stepSeries,
    stepActive,
    selectSeries,  // the series at index `number`, in the active pane at its middle slice
    // Tools, windows and the active pane
    assignTool,   // `tool` on the left button
    applyWindow,  // `preset`
    chooseMode,   // `mode`
    toggleSync,
    maximize,
    openField,
    toggleInverted,
    choosePlane,      // MPR (chosen when not shown yet) with panel `number` active
    centreCrosshair,  // the crosshair to `point`
    fitImage,         // zoom 1 and the image fitted anew
    showWindow,
    exportPNG,
    showTags,
    toggleFlipHorizontal,
    toggleFlipVertical,
    resetView,
    resetAll,  // the view, and the MPR or 3D settings of the mode
    clearMeasurements,
    undoMeasurement,
};

/// A decided command. `stopCine` stops cine playback first; `render` asks for a new MPR
/// or 3D image afterwards. The other fields are read by the actions that name them.
struct DICOMKeyCommand {
    DICOMKeyAction action = DICOMKeyAction::showHelp;
    double value = 0;
    int number = 0;
    DICOMMouseTool tool = DICOMMouseTool::browse;
    std::string_view preset;
    DICOMViewMode mode = DICOMViewMode::original;
    DICOMProjection projection = DICOMProjection::slice;
    DICOMVector point;
    bool stopCine = false;
    bool render = false;
    friend bool operator==(const DICOMKeyCommand&, const DICOMKeyCommand&) = default;

    // Built by naming the action and then the fields it reads:
    // DICOMKeyCommand::of(DICOMKeyAction::setSlab).withValue(11).rendering().
    static constexpr DICOMKeyCommand of(DICOMKeyAction action) {
        DICOMKeyCommand command;
        command.action = action;
        return command;
    }
    constexpr DICOMKeyCommand withValue(double amount) const { return changed(&DICOMKeyCommand::value, amount); }
    constexpr DICOMKeyCommand withNumber(int count) const { return changed(&DICOMKeyCommand::number, count); }
    constexpr DICOMKeyCommand withTool(DICOMMouseTool chosen) const { return changed(&DICOMKeyCommand::tool, chosen); }
    constexpr DICOMKeyCommand withPreset(std::string_view name) const {
        return changed(&DICOMKeyCommand::preset, name);
    }
    constexpr DICOMKeyCommand withMode(DICOMViewMode chosen) const { return changed(&DICOMKeyCommand::mode, chosen); }
    constexpr DICOMKeyCommand withProjection(DICOMProjection chosen) const {
        return changed(&DICOMKeyCommand::projection, chosen);
    }
    constexpr DICOMKeyCommand withPoint(DICOMVector at) const { return changed(&DICOMKeyCommand::point, at); }
    constexpr DICOMKeyCommand stoppingCine() const { return changed(&DICOMKeyCommand::stopCine, true); }
    constexpr DICOMKeyCommand rendering() const { return changed(&DICOMKeyCommand::render, true); }

private:
    template <typename Field>
    constexpr DICOMKeyCommand changed(Field DICOMKeyCommand::*field, Field next) const {
        DICOMKeyCommand copy = *this;
        copy.*field = next;
        return copy;
    }
};

/// The command of `press` in `context`, or nothing when the key is not the screen's.
std::optional<DICOMKeyCommand> decideKey(const DICOMKeyPress& press, const DICOMKeyContext& context);

}  // namespace varnholt
