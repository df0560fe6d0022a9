#pragma once
// One displayable frame: real-world values (NaN for padding or missing data) or colour
// samples, with spacing, plane geometry, default window and units.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_geometry.h"
#include "dicom/dicom_window.h"

namespace varnholt {

struct DICOMImage {
    int width = 0;
    int height = 0;
    int components = 1;
    std::shared_ptr<const std::vector<float>> values;  // width × height × components
    double columnSpacing = 1;
    double rowSpacing = 1;
    bool calibrated = false;
    std::optional<DICOMGeometry> geometry;
    std::optional<DICOMWindow> defaultWindow;
    bool monochrome1 = false;
    std::string units;
    float colorMaximum = 255;

    struct Presented {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
    };

    /// RGBA bytes, rows top to bottom; empty when the image is inconsistent.
    std::vector<uint8_t> rgba(const DICOMWindow& window, bool inverted) const;
    /// The bytes as displayed (flips, quarter turns clockwise); nothing when the image
    /// cannot be rendered or the rotation is not a multiple of 90 degrees.
    std::optional<Presented> presentedRGBA(const DICOMWindow& window, bool inverted, bool flipX, bool flipY,
                                           double rotation) const;
    DICOMWindow autoWindow() const;
    /// The row index runs mostly towards the patient's head.
    bool superiorAtBottom() const;

    friend bool operator==(const DICOMImage& a, const DICOMImage& b);
};

}  // namespace varnholt
