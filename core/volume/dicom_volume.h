#pragma once
// The voxel volume of one series: frames stacked in the order given into one regular
// grid, with the geometry check that decides whether they form a parallel stack, and
// trilinear sampling. Voxel (x, y, z) is values[x + columns × (y + rows × z)]; x runs
// along an image row, y down the columns, z over the frames. NaN marks missing data.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_frame.h"
#include "dicom/dicom_geometry.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"

namespace varnholt {

struct DICOMVolume {
    /// Decodes the file of a document.
    using Decode = std::function<DICOMDecoded(const DICOMDocument& document)>;

    struct GeometryCheck {
        DICOMGeometry first;             // the first frame's geometry
        DICOMVector step;                // mean step between consecutive frame origins
        std::vector<std::string> notes;  // tilt, gaps
    };

    std::array<int, 3> dimensions{};                   // columns, rows, slices
    std::shared_ptr<const std::vector<float>> values;  // shared, never copied
    DICOMVector origin, xStep, yStep, zStep;
    DICOMVector minimum, maximum;
    std::string units;
    DICOMWindow defaultWindow;
    std::vector<std::string> notes;
    bool monochrome1 = false;
    DICOMVector inverseX, inverseY, inverseZ;
    std::array<DICOMVector, 8> corners{};

    /// Builds the volume; throws DICOMError, whatever decode throws, or Cancelled
    /// (checked once per frame, before it is decoded).
    static DICOMVolume build(const std::vector<DICOMFrame>& frames, const Decode& decode = defaultDecode(),
                             std::stop_token stop = {});
    /// DICOMDecoded::readFileOf.
    static Decode defaultDecode();
    /// Metadata only; throws DICOMError.
    static GeometryCheck geometryCheck(const std::vector<DICOMFrame>& frames);

    /// Continuous voxel coordinates of a patient point.
    DICOMVector voxel(DICOMVector point) const { return voxelDisplacement(point - origin); }
    /// The change of voxel coordinates for a patient displacement (the inverse matrix).
    DICOMVector voxelDisplacement(DICOMVector displacement) const {
        return {inverseX.dot(displacement), inverseY.dot(displacement), inverseZ.dot(displacement)};
    }
    std::optional<float> sample(DICOMVector point) const { return interpolate(voxel(point)); }
    /// Trilinear; nothing outside the grid (1e-7 voxel tolerance) or when not finite.
    std::optional<float> interpolate(DICOMVector voxel) const;
    DICOMVector center() const { return (minimum + maximum) * 0.5; }
    /// The slice nearest a patient point: its index along the third axis rounded to the
    /// nearest integer, halves away from zero, kept within −1 … slices, so that a point
    /// beyond the volume (or not a number, −1) still gives an index, one just outside it.
    int nearestSlice(DICOMVector point) const;
    double sliceStep() const;

    /// Shaded ray-cast 3-D image (yaw and pitch in radians); throws DICOMError or Cancelled.
    /// Defined in dicom_render.cpp.
    DICOMImage renderVolume(double yaw, double pitch, const DICOMWindow& window, double threshold, double opacity,
                            int resolution, std::stop_token stop = {}) const;
};

}  // namespace varnholt
