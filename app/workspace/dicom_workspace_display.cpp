/*
 * Answers for what the active pane shows and changes how it is shown. Zoom, rotation, inversion
 * and flips are kept by the pane, and the accessors look it up by layout_.activePanel on each
 * call, so another active panel means other values. Presets become a window set on that pane,
 * followed by a new render in volume mode. The image itself comes from the pane, a reslice or the
 * volume render, depending on the mode.
 */
#include "workspace/dicom_workspace.h"

#include <algorithm>

namespace varnholt {

double DICOMWorkspace::zoom() const { return pane(layout_.activePanel)->zoom(); }
void DICOMWorkspace::setZoom(double zoom) { pane(layout_.activePanel)->setZoom(zoom); }
int DICOMWorkspace::rotation() const { return pane(layout_.activePanel)->rotation(); }
void DICOMWorkspace::setRotation(int degrees) { pane(layout_.activePanel)->setRotation(degrees); }
bool DICOMWorkspace::inverted() const { return pane(layout_.activePanel)->inverted(); }
void DICOMWorkspace::setInverted(bool inverted) { pane(layout_.activePanel)->setInverted(inverted); }
bool DICOMWorkspace::flipHorizontal() const { return pane(layout_.activePanel)->flipHorizontal(); }
void DICOMWorkspace::setFlipHorizontal(bool flip) { pane(layout_.activePanel)->setFlipHorizontal(flip); }
bool DICOMWorkspace::flipVertical() const { return pane(layout_.activePanel)->flipVertical(); }
void DICOMWorkspace::setFlipVertical(bool flip) { pane(layout_.activePanel)->setFlipVertical(flip); }
int DICOMWorkspace::resetRevision() const { return pane(layout_.activePanel)->resetRevision(); }
void DICOMWorkspace::setResetRevision(int revision) { pane(layout_.activePanel)->setResetRevision(revision); }
bool DICOMWorkspace::loadingImage() const { return pane(layout_.activePanel)->loading(); }

void DICOMWorkspace::turnRight() { setRotation((rotation() + 90) % 360); }
// Adding 270 instead of subtracting 90 keeps the result from going negative: 0 gives 270, and 90
// gives 360, which wraps to 0.
void DICOMWorkspace::turnLeft() { setRotation((rotation() + 270) % 360); }

namespace {

/// The window a preset name stands for, or nothing for a name outside the table.
std::optional<DICOMWindow> presetWindow(const QString& preset, const DICOMImage& image) {
    // A lambda, so the automatic window is computed only for the presets that need it.
    const auto automatic = [&image] {
        const DICOMWindow window = image.autoWindow();
        return DICOMWindow{window.center, window.width, false, false};
    };
    if (preset == QLatin1String("auto")) return automatic();
    // The image's own window is passed on whole, flags included; without one the automatic window
    // stands in.
    if (preset == QLatin1String("dicom")) return image.defaultWindow ? *image.defaultWindow : automatic();
    // Centre, then width: 40 and 400 span roughly -160 to 240.
    if (preset == QLatin1String("soft")) return DICOMWindow{40, 400, false, false};
    if (preset == QLatin1String("bone")) return DICOMWindow{500, 2000, false, false};
    if (preset == QLatin1String("brain")) return DICOMWindow{40, 80, false, false};
    if (preset == QLatin1String("lung")) return DICOMWindow{-600, 1600, false, false};
    // Names match exactly and by case, so "Bone" ends here and the pane keeps its window.
    return std::nullopt;
}

}  // namespace

void DICOMWorkspace::applyWindow(const QString& preset) {
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active->image()) return;
    if (const auto window = presetWindow(preset, *active->image())) active->setWindow(*window);
    // The 3D image bakes the first pane's window in; 2D and MPR are windowed when drawn.
    if (layout_.mode == DICOMViewMode::volume) render();
}

void DICOMWorkspace::resetView() {
    const DICOMPaneRef active = pane(layout_.activePanel);
    active->setZoom(1);
    active->setRotation(0);
    active->setFlipHorizontal(false);
    active->setFlipVertical(false);
    active->setInverted(false);
    // Raised even if everything above was already at its default, so a repeated reset still shows
    // as a change.
    active->setResetRevision(active->resetRevision() + 1);
}

std::optional<DICOMImage> DICOMWorkspace::activeImage() const {
    switch (layout_.mode) {
        case DICOMViewMode::volume:
            return volumeState_.volumeImage;
        case DICOMViewMode::mpr: {
            // Clamped before the cast, since a negative index would become a huge one: -1 picks
            // plane 0, and 3 picks plane 2.
            const DICOMPlane plane = kAllDICOMPlanes[static_cast<size_t>(std::clamp(layout_.activePanel, 0, 2))];
            // find adds no entry, unlike operator[], so a plane not yet resliced yields no image.
            const auto found = reslices_.find(plane);
            if (found == reslices_.end()) return std::nullopt;
            return found->second.image;
        }
        case DICOMViewMode::original:
        case DICOMViewMode::compare:
            break;
    }
    return pane(layout_.activePanel)->image();
}

// Counting up makes each request a new value, 4 then 5, where a flag set twice would show no
// change.
void DICOMWorkspace::clearMeasurements() { setMeasurementRevision(switches_.measurementRevision + 1); }
void DICOMWorkspace::undoMeasurement() { setUndoRevision(switches_.undoRevision + 1); }

}  // namespace varnholt
