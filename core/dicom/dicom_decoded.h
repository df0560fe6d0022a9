#pragma once
// Every decoded sample of one document, as the codec delivers them.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"

namespace varnholt {

struct DICOMDecoded {
    DICOMDocument document;
    int components = 1;
    std::shared_ptr<const std::vector<float>> samples;  // all frames, components interleaved
    float colorMaximum = 255;

    /// Decodes all frames of one file; throws DICOMError.
    static DICOMDecoded read(const std::filesystem::path& file);
    /// Decodes the file a document was read from; throws DICOMError, also for a document
    /// that names no file.
    static DICOMDecoded readFileOf(const DICOMDocument& document);
    /// One frame, rescaled and with padding as NaN; throws DICOMError.
    DICOMImage image(int frame) const;
    /// readFileOf(document).image(frame), without a copy of every sample of the file: the
    /// frame is made straight from the codec's buffer. `accept` sees the document read from
    /// the file before the frame is made and may throw to refuse it.
    static DICOMImage readFrameOf(const DICOMDocument& document, int frame,
                                  const std::function<void(const DICOMDocument& read)>& accept);
};

}  // namespace varnholt
