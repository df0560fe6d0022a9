#pragma once
// One grading of one intervertebral disc by the SPIDER teaching dataset, anchored on the
// disc in patient space (reconstruction/spider_field_mask.h makes them).
#include <cstdint>
#include <optional>
#include <string>

#include "dicom/dicom_vector.h"

namespace varnholt {

struct SPIDERObservation {
    uint8_t disc = 0;    // disc number counted from below
    std::string field;   // the dataset's grading key, e.g. "Disc herniation"
    int value = 0;       // the dataset's grade
    std::string title;   // the Russian caption of the finding
    DICOMVector anchor;  // patient position of a voxel inside the disc

    /// The disc number in decimal, "/", the field: "3/Disc bulging".
    std::string id() const { return std::to_string(disc) + "/" + field; }
    /// The largest disc number whose label (200 + disc) fits a byte.
    static constexpr uint8_t kLargestLabelledDisc = 55;

    /// The mask label of the disc, 200 + disc; none above disc 55, whose label would not
    /// fit a byte.
    std::optional<uint8_t> label() const {
        if (disc > kLargestLabelledDisc) return std::nullopt;
        return static_cast<uint8_t>(200 + disc);
    }

    friend bool operator==(const SPIDERObservation&, const SPIDERObservation&) = default;
};

}  // namespace varnholt
