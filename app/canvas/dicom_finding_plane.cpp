/*
 * Works out where the pixels of a canvas image lie in patient space, and whether the bitmap on
 * screen matches that result. findingPlane takes the origin and pixel steps from the reslice in
 * MPR mode and from the frame's geometry in the original and compare modes. readyPlane receives a
 * plane as `current` and returns it unchanged or returns nothing, so the plane has to be worked
 * out first.
 */
#include "canvas/dicom_finding_plane.h"

#include <cmath>

#include "workspace/dicom_workspace.h"

namespace varnholt {

std::optional<FindingPlane> findingPlane(const DICOMWorkspace& workspace, const DICOMPane& pane,
                                         const DICOMCanvasInputs& inputs, bool reading) {
    if (reading || !inputs.image) return std::nullopt;
    const DICOMImage& image = *inputs.image;
    if (!image.calibrated || image.width <= 0 || image.height <= 0) return std::nullopt;
    if (!pane.seriesID() || pane.seriesID()->empty()) return std::nullopt;

    DICOMVector origin, dx, dy;
    switch (workspace.mode()) {
        case DICOMViewMode::volume:
            return std::nullopt;
        case DICOMViewMode::mpr: {
            if (workspace.projection() != DICOMProjection::slice || !inputs.reslice || !workspace.volume())
                return std::nullopt;
            const DICOMReslice& reslice = *inputs.reslice;
            if (!std::isfinite(reslice.step) || reslice.step <= 0) return std::nullopt;
            // dx and dy are the moves in patient space for one pixel along x and y: with a step of
            // 0.5, pixel (10, 0) lies 5 units along u from the origin.
            origin = reslice.origin;
            dx = reslice.u * reslice.step;
            dy = reslice.v * reslice.step;
            break;
        }
        case DICOMViewMode::original:
        case DICOMViewMode::compare: {
            const auto frame = pane.frame();
            // An image of another frame must not be paired with this frame's geometry, or contours
            // would land at wrong patient positions.
            if (!frame || inputs.frameKey != QString::fromStdString(frame->id())) return std::nullopt;
            const auto geometry = frame->geometry();
            if (!image.geometry || !geometry || *geometry != *image.geometry) return std::nullopt;
            if (frame->document->columns() != image.width || frame->document->rows() != image.height)
                return std::nullopt;
            // A lone frame passes without an alignment; a pane with several frames, or none, needs
            // one.
            if (pane.frames().size() != 1 && !pane.alignment()) return std::nullopt;
            origin = geometry->origin;
            dx = geometry->column * geometry->columnSpacing;
            dy = geometry->row * geometry->rowSpacing;
            break;
        }
    }
    if (!isUsablePlane(origin, dx, dy)) return std::nullopt;
    return FindingPlane{workspace.studyGeneration(),
                        pane.identity(),
                        inputs.frameKey,
                        *pane.seriesID(),
                        image.width,
                        image.height,
                        origin,
                        dx,
                        dy};
}

std::optional<FindingPlane> readyPlane(const DICOMWorkspace& workspace, const DICOMCanvasInputs& inputs, bool reading,
                                       const std::optional<FindingPlane>& current, const DICOMShownBitmap& shown) {
    if (workspace.busy() || reading || shown.displayedKey != inputs.frameKey) return std::nullopt;
    // The bitmap carries the plane it was made for, so a matching key is not enough: both planes
    // must exist and be equal.
    if (!shown.rasterPlane || !current || *current != *shown.rasterPlane) return std::nullopt;
    if (!shown.bitmap || !inputs.image || shown.bitmap->width() != inputs.image->width ||
        shown.bitmap->height() != inputs.image->height)
        return std::nullopt;
    // In MPR mode a running render or a volume error withholds the plane even when key, plane and
    // size agree.
    if (workspace.mode() == DICOMViewMode::mpr && (workspace.rendering() || workspace.volumeError()))
        return std::nullopt;
    return current;
}

}  // namespace varnholt
