#include "workspace/dicom_render_request.h"

namespace varnholt {

namespace {
constexpr std::chrono::milliseconds kRenderDelay{80};
constexpr std::chrono::milliseconds kPowerSavingRenderDelay{160};
constexpr int kResliceResolution = 384;
constexpr int kPowerSavingResliceResolution = 256;
constexpr int kVolumeResolution = 192;
constexpr int kPowerSavingVolumeResolution = 144;
}  // namespace

std::chrono::milliseconds renderDelay(bool savingPower) { return savingPower ? kPowerSavingRenderDelay : kRenderDelay; }

int resliceResolution(bool savingPower) { return savingPower ? kPowerSavingResliceResolution : kResliceResolution; }

int volumeResolution(bool savingPower) { return savingPower ? kPowerSavingVolumeResolution : kVolumeResolution; }

DICOMVector planePoint(const DICOMRenderRequest& request, DICOMPlane plane) {
    const auto own = request.cursors.find(plane);
    return own != request.cursors.end() ? own->second : request.crosshair;
}

DICOMRenderResult renderImages(const DICOMRenderRequest& request, std::stop_token stop) {
    if (request.mode == DICOMViewMode::volume)
        return request.volume.renderVolume(request.volumeYaw, request.volumePitch, request.window,
                                           request.volumeThreshold, request.volumeOpacity,
                                           volumeResolution(request.savingPower), stop);
    DICOMResliceMap planes;
    for (const DICOMPlane plane : kAllDICOMPlanes)
        planes.emplace(plane,
                       reslice(request.volume, plane, planePoint(request, plane), request.projection, request.slab,
                               request.obliqueYaw, request.obliquePitch, resliceResolution(request.savingPower), stop));
    return planes;
}

}  // namespace varnholt
