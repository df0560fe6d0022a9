/*
 * Turns the workspace's state into what one panel's canvas shows, with a key that names it.
 * canvasInputs takes the plane's reslice in MPR, the 3D image in the volume view and the pane's
 * own frame otherwise. The canvas compares this key with that of the bitmap on screen, so whatever
 * changes the picture has to change the key.
 */
#include "canvas/dicom_canvas_inputs.h"

#include <fmt/format.h>

#include <algorithm>

#include "canvas/dicom_viewport.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// The origin is written to five decimals, so reslices whose origins agree to that precision share
// a key when the other six fields match.
QString resliceKey(const DICOMWorkspace& workspace, DICOMPlane plane, const DICOMReslice& reslice) {
    const DICOMPaneRef first = workspace.panes().front();
    const std::string key = fmt::format(
        "{}|{}|{}|{}|{}|{}|{:.5f}|{:.5f}|{:.5f}", first->seriesID().value_or(""), rawValue(plane),
        rawValue(workspace.projection()), shortestDecimal(workspace.slab()), shortestDecimal(workspace.obliqueYaw()),
        shortestDecimal(workspace.obliquePitch()), reslice.origin.x, reslice.origin.y, reslice.origin.z);
    return QString::fromStdString(key);
}

}  // namespace

DICOMCanvasInputs canvasInputs(const DICOMWorkspace& workspace, int panelIndex) {
    DICOMCanvasInputs inputs;
    const DICOMViewMode mode = workspace.mode();
    inputs.secondary = mode == DICOMViewMode::compare && panelIndex > 0;
    const DICOMPaneRef pane = workspace.pane(panelIndex);
    if (mode == DICOMViewMode::mpr) {
        const DICOMPlane plane = kAllDICOMPlanes[static_cast<size_t>(std::clamp(panelIndex, 0, 2))];
        const auto found = workspace.reslices().find(plane);
        if (found != workspace.reslices().end()) inputs.reslice = found->second;
    }
    if (inputs.reslice) {
        inputs.image = inputs.reslice->image;
        inputs.frameKey =
            resliceKey(workspace, kAllDICOMPlanes[static_cast<size_t>(std::clamp(panelIndex, 0, 2))], *inputs.reslice);
    } else if (mode == DICOMViewMode::volume) {
        inputs.image = workspace.volumeImage();
        inputs.frameKey =
            QStringLiteral("volume-") + QString::fromStdString(workspace.panes().front()->seriesID().value_or(""));
    } else {
        // An MPR panel without a reslice gets no image, though its key is still the pane's frame
        // id.
        if (mode != DICOMViewMode::mpr) inputs.image = pane->image();
        if (const auto frame = pane->frame()) inputs.frameKey = QString::fromStdString(frame->id());
    }
    return inputs;
}

}  // namespace varnholt
