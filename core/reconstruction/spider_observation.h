#pragma once
// One grading of one intervertebral disc by the SPIDER teaching dataset, anchored on the
// disc in patient space.
// Minimal form: the fields the findings review reads; the teaching mask that produces
// these gradings arrives with the teaching-mask feature.
#include <cstdint>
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

    friend bool operator==(const SPIDERObservation&, const SPIDERObservation&) = default;
};

}  // namespace varnholt
