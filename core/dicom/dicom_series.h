#pragma once
// The documents of one displayable series, their grouping and frame order.
#include <cstdint>
#include <string>
#include <vector>

#include "dicom/dicom_frame.h"

namespace varnholt {

struct DICOMSeries {
    std::string id;                           // series key, "|part-N" when split
    std::vector<DICOMDocumentRef> documents;  // never empty, in input order

    /// Image documents grouped by series key, split above 100 000 frames, ordered by
    /// Series Number then id. A document whose SOP Instance UID an earlier document of its
    /// group carries already is left out.
    static std::vector<DICOMSeries> group(const std::vector<DICOMDocumentRef>& documents);

    const DICOMDocument& first() const { return *documents.front(); }
    std::string title() const;
    /// Sum of the documents' frame counts.
    int64_t frameCount() const;
    /// All frames in display order (along the first frame's normal when every frame
    /// allows it); empty above 100 000 frames. Computed on every call.
    std::vector<DICOMFrame> frames() const;

    friend bool operator==(const DICOMSeries& a, const DICOMSeries& b);
};

}  // namespace varnholt
