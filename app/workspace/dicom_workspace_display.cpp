#include "workspace/dicom_workspace.h"

#include <algorithm>

namespace varnholt {

double DICOMWorkspace::zoom() const { return pane(activePanel_)->zoom(); }
void DICOMWorkspace::setZoom(double zoom) { pane(activePanel_)->setZoom(zoom); }
int DICOMWorkspace::rotation() const { return pane(activePanel_)->rotation(); }
void DICOMWorkspace::setRotation(int degrees) { pane(activePanel_)->setRotation(degrees); }
bool DICOMWorkspace::inverted() const { return pane(activePanel_)->inverted(); }
void DICOMWorkspace::setInverted(bool inverted) { pane(activePanel_)->setInverted(inverted); }
bool DICOMWorkspace::flipHorizontal() const { return pane(activePanel_)->flipHorizontal(); }
void DICOMWorkspace::setFlipHorizontal(bool flip) { pane(activePanel_)->setFlipHorizontal(flip); }
bool DICOMWorkspace::flipVertical() const { return pane(activePanel_)->flipVertical(); }
void DICOMWorkspace::setFlipVertical(bool flip) { pane(activePanel_)->setFlipVertical(flip); }
int DICOMWorkspace::resetRevision() const { return pane(activePanel_)->resetRevision(); }
void DICOMWorkspace::setResetRevision(int revision) { pane(activePanel_)->setResetRevision(revision); }
bool DICOMWorkspace::loadingImage() const { return pane(activePanel_)->loading(); }

void DICOMWorkspace::turnRight() { setRotation((rotation() + 90) % 360); }
void DICOMWorkspace::turnLeft() { setRotation((rotation() + 270) % 360); }

namespace {

/// The window a preset name stands for, or nothing for a name outside the table.
std::optional<DICOMWindow> presetWindow(const QString& preset, const DICOMImage& image) {
    const auto automatic = [&image] {
        const DICOMWindow window = image.autoWindow();
        return DICOMWindow{window.center, window.width, false, false};
    };
    if (preset == QLatin1String("auto")) return automatic();
    if (preset == QLatin1String("dicom")) return image.defaultWindow ? *image.defaultWindow : automatic();
    if (preset == QLatin1String("soft")) return DICOMWindow{40, 400, false, false};
    if (preset == QLatin1String("bone")) return DICOMWindow{500, 2000, false, false};
    if (preset == QLatin1String("brain")) return DICOMWindow{40, 80, false, false};
    if (preset == QLatin1String("lung")) return DICOMWindow{-600, 1600, false, false};
    return std::nullopt;
}

}  // namespace

void DICOMWorkspace::applyWindow(const QString& preset) {
    const DICOMPaneRef active = pane(activePanel_);
    if (!active->image()) return;
    if (const auto window = presetWindow(preset, *active->image())) active->setWindow(*window);
    // The 3D image bakes the first pane's window in; 2D and MPR are windowed when drawn.
    if (mode_ == DICOMViewMode::volume) render();
}

void DICOMWorkspace::resetView() {
    const DICOMPaneRef active = pane(activePanel_);
    active->setZoom(1);
    active->setRotation(0);
    active->setFlipHorizontal(false);
    active->setFlipVertical(false);
    active->setInverted(false);
    active->setResetRevision(active->resetRevision() + 1);
}

std::optional<DICOMImage> DICOMWorkspace::activeImage() const {
    switch (mode_) {
    case DICOMViewMode::volume:
        return volumeImage_;
    case DICOMViewMode::mpr: {
        const DICOMPlane plane = kAllDICOMPlanes[static_cast<size_t>(std::clamp(activePanel_, 0, 2))];
        const auto found = reslices_.find(plane);
        if (found == reslices_.end()) return std::nullopt;
        return found->second.image;
    }
    case DICOMViewMode::original:
    case DICOMViewMode::compare:
        break;
    }
    return pane(activePanel_)->image();
}

void DICOMWorkspace::clearMeasurements() { setMeasurementRevision(measurementRevision_ + 1); }
void DICOMWorkspace::undoMeasurement() { setUndoRevision(undoRevision_ + 1); }

}  // namespace varnholt
