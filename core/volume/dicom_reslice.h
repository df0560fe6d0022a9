#pragma once
// A plane resampled from a volume: the image and the patient-space frame of its pixels.
// Pixel (x, y) lies at origin + u·(x·step) + v·(y·step).
#include <functional>
#include <stop_token>
#include <utility>

#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"

namespace varnholt {

struct DICOMVolume;

struct DICOMReslice {
    DICOMImage image;    // one component; NaN where the plane leaves the volume or data are missing
    DICOMVector origin;  // patient position of pixel (0, 0)
    DICOMVector u;       // unit direction of increasing pixel x
    DICOMVector v;       // unit direction of increasing pixel y
    double step = 1;     // pixel size in mm, the same along x and y

    /// (u × v) normalised; the zero vector when degenerate.
    DICOMVector normal() const { return u.cross(v).unit(); }
    DICOMVector point(double x, double y) const { return origin + u * (x * step) + v * (y * step); }
    /// Pixel coordinates of a patient point projected onto the plane.
    std::pair<double, double> pixel(DICOMVector point) const {
        const DICOMVector d = point - origin;
        return {d.dot(u) / step, d.dot(v) / step};
    }
};

/// Runs body(row) for rows 0 … rows − 1 and throws Cancelled when stopped;
/// parallelRows by default.
using DICOMRowRunner = std::function<void(int rows, std::stop_token stop, const std::function<void(int row)>& body)>;

/// Resamples the volume on a plane through the crosshair, tilted by yaw and pitch
/// (degrees), `resolution` pixels along the longer side (2 … 4096). A slab projection
/// combines up to 129 samples across `thickness` mm. Throws DICOMError for bad arguments,
/// Cancelled when stopped (checked before every row; nothing partial is returned).
DICOMReslice reslice(const DICOMVolume& volume, DICOMPlane plane, DICOMVector crosshair, DICOMProjection projection,
                     double thickness, double yaw, double pitch, int resolution, std::stop_token stop = {},
                     const DICOMRowRunner& rows = {});

}  // namespace varnholt
