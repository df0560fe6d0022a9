/*
 * Derives a frame's identifier, instance number and plane centre from the document it points to
 * and its index there.
 */
#include "dicom/dicom_frame.h"
#include "dicom/dicom_tag_keys.h"

#include <fmt/format.h>

namespace varnholt {

std::string DICOMFrame::id() const { return fmt::format("{}#{}", document->url, index); }

int64_t DICOMFrame::instance() const {
    if (const auto text = document->tag(tag_key::kInstanceNumber)) {
        if (const auto number = parseDICOMInteger(*text)) return *number;
    }
    return index;
}

std::optional<DICOMVector> DICOMFrame::planeCentre() const {
    const std::optional<DICOMGeometry> plane = geometry();
    if (!plane) return std::nullopt;
    // The origin is the centre of the first pixel, so the middle lies half of (count - 1) steps
    // away: 255.5 for 512 columns.
    const double columns = document->columns(), rows = document->rows();
    return plane->origin + plane->column * (plane->columnSpacing * (columns - 1) * 0.5) +
           plane->row * (plane->rowSpacing * (rows - 1) * 0.5);
}

}  // namespace varnholt
