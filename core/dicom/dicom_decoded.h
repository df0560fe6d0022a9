#pragma once
// Every decoded sample of one document, as the codec delivers them.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"

namespace varnholt {

/// Samples as the codec holds them: `size` floats, or for grey 16-bit images `size` words
/// (`encoding` is one of the codec's DCB_SAMPLES_*).
struct StoredSamples {
    const void* data = nullptr;
    int encoding = 0;
    size_t size = 0;
};

/// A file decoded by the codec while its samples are still in the codec's buffer: its
/// frames are made from that buffer without a copy of the whole file.
class DICOMDecodedFile {
public:
    /// Decodes the file a document was read from; throws DICOMError like
    /// DICOMDecoded::readFileOf.
    static DICOMDecodedFile open(const DICOMDocument& document);

    /// The document read from the file as it is now.
    const DICOMDocument& document() const { return document_; }
    /// Every sample as stored, mapped from the codec's buffer on first use; throws
    /// DICOMError.
    StoredSamples samples() const;
    /// DICOMDecoded::image(frame), with the frame's values of a monochrome image written
    /// to `values` (rows × columns floats) instead of a buffer of the image's own, whose
    /// `values` stays empty; a colour image's samples are not written. Throws DICOMError.
    DICOMImage imageInto(int frame, float* values) const;

private:
    friend struct DICOMDecoded;
    struct HandleCloser {
        void operator()(dcb_document* handle) const;
    };
    static DICOMDecodedFile open(const std::filesystem::path& file);

    std::unique_ptr<dcb_document, HandleCloser> handle_;
    DICOMDocument document_;
    int components_ = 1;
    size_t count_ = 0;
    float colorMaximum_ = 255;
};

struct DICOMDecoded {
    DICOMDocument document;
    int components = 1;
    std::shared_ptr<const std::vector<float>> samples;  // all frames, components interleaved
    float colorMaximum = 255;
    /// Where a decoded file's samples stay instead of `samples`: the codec's buffer, shared
    /// by every copy, with no copy of its own.
    std::shared_ptr<const DICOMDecodedFile> codecSamples;

    /// How many samples are held, in `samples` or in the codec's buffer.
    size_t sampleCount() const;
    /// The memory they take.
    size_t sampleBytes() const;

    /// Decodes all frames of one file; throws DICOMError (a failure of the codec with the
    /// sentence codecFailureSentence gives for its message).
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
