/*
 * Turns a render request into images, choosing between one 3D image and a set of plane reslices by
 * its mode. The power-saving flag selects the smaller sizes here and the longer delay, which
 * renderImages does not wait out itself. All input comes from the request, and the stop token is
 * passed down to the renderers.
 */
#include "workspace/dicom_render_request.h"

namespace varnholt {

namespace {
constexpr std::chrono::milliseconds kRenderDelay{80};
constexpr std::chrono::milliseconds kPowerSavingRenderDelay{160};
constexpr int kResliceResolution = 384;
constexpr int kPowerSavingResliceResolution = 256;
// For a square image, 144 px means 20,736 pixels against 36,864 at 192 px, a little over half.
constexpr int kVolumeResolution = 192;
constexpr int kPowerSavingVolumeResolution = 144;
}  // namespace

std::chrono::milliseconds renderDelay(bool savingPower) { return savingPower ? kPowerSavingRenderDelay : kRenderDelay; }

int resliceResolution(bool savingPower) { return savingPower ? kPowerSavingResliceResolution : kResliceResolution; }

int volumeResolution(bool savingPower) { return savingPower ? kPowerSavingVolumeResolution : kVolumeResolution; }

DICOMVector planePoint(const DICOMRenderRequest& request, DICOMPlane plane) {
    return planeCursor(request.view, request.synchronize, plane);
}

DICOMRenderResult renderImages(const DICOMRenderRequest& request, std::stop_token stop) {
    const DICOMVolumeView& view = request.view;
    // Only this branch uses the window; the reslices below are made without it.
    if (request.mode == DICOMViewMode::volume)
        return renderVolume(request.volume, view.volumeYaw, view.volumePitch, request.window, view.volumeThreshold,
                            view.volumeOpacity, volumeResolution(request.savingPower), stop, RenderRows::parallel,
                            request.turning ? RenderSampling::interactive : RenderSampling::fastest);
    DICOMResliceMap planes;
    // Each plane gets its own point but shares the projection, slab and oblique angles. An
    // exception from any reslice leaves the function and discards the planes already made.
    for (const DICOMPlane plane : kAllDICOMPlanes)
        planes.emplace(plane,
                       reslice(request.volume, plane, planePoint(request, plane), view.projection, view.slab,
                               view.obliqueYaw, view.obliquePitch, resliceResolution(request.savingPower), stop));
    return planes;
}

}  // namespace varnholt
