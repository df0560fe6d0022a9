#include "dicom/dicom_frame.h"

#include <fmt/format.h>

std::string DICOMFrame::id() const {
    return fmt::format("{}#{}", document->url, index);
}

int64_t DICOMFrame::instance() const {
    if (const auto text = document->tag("00200013")) {
        if (const auto number = parseDICOMInteger(*text)) return *number;
    }
    return index;
}
