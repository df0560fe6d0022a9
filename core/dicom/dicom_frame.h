#pragma once
// One frame of one document.
#include <cstdint>
#include <optional>
#include <string>

#include "dicom/dicom_document.h"

namespace varnholt {

struct DICOMFrame {
    DICOMDocumentRef document;
    int index = 0;

    /// The document's URL, "#", the index.
    std::string id() const;
    std::optional<DICOMGeometry> geometry() const { return document->geometry(index); }
    /// The centre of the frame's image plane, when the frame has a geometry.
    std::optional<DICOMVector> planeCentre() const;
    /// Instance Number of the document, or the index when absent or not an integer.
    int64_t instance() const;

    friend bool operator==(const DICOMFrame& a, const DICOMFrame& b) {
        return a.index == b.index && (a.document == b.document || *a.document == *b.document);
    }
};

}  // namespace varnholt
