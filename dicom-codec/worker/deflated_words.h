#pragma once
// Grey 16-bit words of a deflated data set, inflated here in one pass instead of read
// through GDCM's inflater element by element: the header read already holds every
// element before the Pixel Data, so only where the Pixel Data starts in the inflated
// data set is needed, which is the length of those elements as GDCM writes them. The
// element found there must be the Pixel Data, of defined length, ending the data set; the
// words are then made samples as the whole read's words would be.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <gdcmReader.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

/// Where the data set of a DICOM file's bytes starts: after the preamble and "DICM", if
/// present, and every group 0002 element after it (always explicit VR little endian);
/// nothing when an element runs past the end.
std::optional<size_t> dataSetStart(std::string_view file);

/// Bytes kept from one inflated data set to the next, grown without being filled first.
class InflatedBytes {
public:
    char* data() const { return data_.get(); }
    size_t capacity() const { return capacity_; }
    /// Room for at least `bytes`, keeping the first `kept` bytes.
    void grow(size_t bytes, size_t kept);
    /// Frees what is held when it is more than `bytes`.
    void trim(size_t bytes);

private:
    std::unique_ptr<char[]> data_;
    size_t capacity_ = 0;
};

/// The raw deflate stream that makes up the rest of the file after its first `start` bytes
/// (of which the first `headBytes` are in `head`, read from fd's start), inflated into
/// out; its length, when the stream ends within the file and inflates to at most `limit`
/// bytes. Whatever follows its end is not read.
std::optional<size_t> inflateRest(int fd, std::span<char> head, size_t headBytes, size_t start, size_t limit,
                                  InflatedBytes& out);

/// Decodes file like decodeDeflatedDataSet when its image is plain grey 16-bit words
/// (plainWordSamples) whose Pixel Data ends the inflated data set: header holds every
/// element before it, read with it skipped. Fills result and returns true; false, with
/// nothing allocated and result untouched, for any other file. Adds an element without
/// value for the Pixel Data to header's data set when it gets as far as the image.
bool decodeDeflatedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                         ReadResult& result);

}  // namespace dicom_codec
