/*
 * Decodes a deflated data set by trying the one-pass word route first, then a whole read by GDCM.
 * After the whole read, plain words with enough bytes go directly to samples and other images to
 * the general decoder.
 */
#include "worker/deflated_data_set.h"

#include <optional>

#include "worker/deflated_words.h"
#include "worker/header_image.h"
#include "worker/metadata_json.h"
#include "worker/pixel_decoder.h"
#include "worker/uncompressed_words.h"

namespace dicom_codec {

bool decodeDeflatedDataSet(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                           ReadResult& result) {
    if (header.GetFile().GetHeader().GetDataSetTransferSyntax() != gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian)
        return false;
    if (decodeDeflatedWords(header, file, allocate, result)) return true;
    gdcm::Reader whole;
    whole.SetFileName(file.path());
    if (!whole.Read()) return false;
    // The text is held locally until the image step succeeds, so returning false leaves result
    // untouched.
    std::string metadata = metadataJson(whole.GetFile());
    HeaderImageReader reader;
    if (!reader.readImageOf(whole.GetFile())) return false;
    const gdcm::Image& image = reader.GetImage();
    result.metadata = std::move(metadata);
    // The inflated data set is little endian, as GDCM's reader leaves it.
    const std::optional<size_t> count = plainWordSamples(image);
    const gdcm::ByteValue* words = image.GetDataElement().GetByteValue();
    // The length is in bytes and the count in 16-bit samples: 1000 samples need at least 2000
    // bytes.
    if (count && words && words->GetPointer() && words->GetLength() / 2 >= *count)
        decodePlainWords(image, words->GetPointer(), *count, false, allocate, result);
    else
        decodePixels(file, image, allocate, result);
    return true;
}

}  // namespace dicom_codec
