#include "worker/encapsulated_pixels.h"

#include <istream>
#include <optional>
#include <vector>

#include <gdcmSequenceOfFragments.h>
#include <gdcmSwapper.h>

#include "worker/fragment_check.h"
#include "worker/header_image.h"
#include "worker/header_stream.h"
#include "worker/metadata_json.h"
#include "worker/pixel_data_element.h"
#include "worker/pixel_decoder.h"

namespace dicom_codec {
namespace {

constexpr uint64_t kDelimiterBytes = 8;
constexpr size_t kFragmentPieceBytes = 64 << 10;

/// The fragments of the value starting at element.valueOffset, when GDCM reads them
/// without a fault up to a delimiter that ends the file.
gdcm::SmartPointer<gdcm::SequenceOfFragments> cleanFragments(const PixelDataElement& element) {
    // Read from the element's own descriptor in large pieces, kept from file to file.
    thread_local std::vector<char> piece(kFragmentPieceBytes);
    PieceReadBuffer buffer(element.fd.get(), piece);
    std::istream in(&buffer);
    in.seekg(static_cast<std::streamoff>(element.valueOffset));
    gdcm::SmartPointer<gdcm::SequenceOfFragments> fragments = new gdcm::SequenceOfFragments;
    try {
        fragments->Read<gdcm::SwapperNoOp>(in);
    } catch (...) {
        return nullptr;
    }
    // GDCM mends some broken items and reads on; only items whose lengths add up to the
    // file's end, delimiter included, are taken as read cleanly.
    if (!in || fragmentsEnd(element.valueOffset, *fragments) + kDelimiterBytes != element.fileSize) return nullptr;
    return fragments;
}

}  // namespace

bool decodeEncapsulatedPixels(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                              ReadResult& result) {
    if (!header.GetFile().GetHeader().GetDataSetTransferSyntax().IsEncapsulated()) return false;
    const std::optional<PixelDataElement> element = pixelDataElement(header, file);
    if (!element || element->length != kUndefinedLength || element->vr[1] != 'B') return false;
    const gdcm::SmartPointer<gdcm::SequenceOfFragments> fragments = cleanFragments(*element);
    if (!fragments) return false;

    std::string metadata = metadataJson(header.GetFile());
    gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
    pixelData.SetVR(gdcm::VR::OB);
    pixelData.SetValue(*fragments);
    pixelData.SetVL(gdcm::VL(kUndefinedLength));  // as GDCM's reader leaves encapsulated data
    HeaderImageReader reader;
    if (!reader.readImageWith(header.GetFile(), pixelData)) return false;
    result.metadata = std::move(metadata);
    decodePixels(file, reader.GetImage(), allocate, result);
    return true;
}

}  // namespace dicom_codec
