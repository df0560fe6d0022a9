#include "dicom/dicom_header_scan.h"

#include <exception>
#include <string_view>

#include "dicom_codec_headers.h"

namespace varnholt {

void scanDocuments(std::span<const std::string> paths, const ScannedDocumentReceiver& receive) {
    dicom_codec::readHeaders(paths, [&](std::size_t index, dicom_codec::HeaderRead& header) {
        std::optional<DICOMDocument> document;
        if (header.read) {
            try {
                // As the text of a handle reads (dcb_metadata): up to its first NUL.
                document = DICOMDocument::parse(paths[index], std::string_view(header.text.c_str()));
            } catch (const std::exception&) {}
        }
        receive(index, std::move(document));
    });
}

}  // namespace varnholt
