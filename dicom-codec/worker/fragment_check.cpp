/*
 * Refuses encapsulated images that were cut short, by two tests: the item lengths must fit within
 * the file, and a JPEG-family stream must close with its end marker.
 */
#include "worker/fragment_check.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <gdcmSequenceOfFragments.h>

#include "worker/image_kinds.h"

namespace dicom_codec {
namespace {

constexpr uint64_t kItemHeaderBytes = 8;

[[noreturn]] void undecodable() { throw std::runtime_error("Transfer syntax could not be decoded"); }

std::string_view bytesOf(const gdcm::Fragment& fragment) {
    const gdcm::ByteValue* value = fragment.GetByteValue();
    if (!value) return {};
    return {value->GetPointer(), value->GetLength()};
}

void checkWithinFile(const StoredFile& file, const gdcm::Image& image, const gdcm::SequenceOfFragments& fragments) {
    const std::optional<uint64_t> start = file.valueOffset(image.GetDataElement().GetTag());
    std::error_code failed;
    const uint64_t fileSize = std::filesystem::file_size(file.path(), failed);
    // With no known start offset or file size there is nothing to compare, so the image passes
    // this test.
    if (!start || failed) return;
    if (fragmentsEnd(*start, fragments) > fileSize) undecodable();
}

}  // namespace

uint64_t fragmentsEnd(uint64_t valueStart, const gdcm::SequenceOfFragments& fragments) {
    // The offset table is an item with its own header: a value at 1000 with an empty table and one
    // 500-byte fragment ends at 1008 + 508 = 1516.
    uint64_t end = valueStart + kItemHeaderBytes + fragments.GetTable().GetVL();
    for (size_t i = 0; i < fragments.GetNumberOfFragments(); ++i)
        end += kItemHeaderBytes + fragments.GetFragment(i).GetVL();
    return end;
}

bool endsWithEndOfImage(std::string_view stream) {
    // The explicit length 2 is needed because the set begins with a null byte, which would
    // otherwise end the literal at once.
    const size_t last = stream.find_last_not_of(std::string_view("\x00\xFF", 2));
    return last != std::string_view::npos && last >= 1 && static_cast<unsigned char>(stream[last]) == 0xD9 &&
           static_cast<unsigned char>(stream[last - 1]) == 0xFF;
}

void checkEncapsulatedFragments(const StoredFile& file, const gdcm::Image& image) {
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (!fragments) return;
    checkWithinFile(file, image, *fragments);
    if (!isJpegFamily(image.GetTransferSyntax())) return;
    const size_t count = fragments->GetNumberOfFragments();
    // A last fragment without a byte value reads as an empty view, which has no marker and is
    // refused too.
    if (count == 0 || !endsWithEndOfImage(bytesOf(fragments->GetFragment(count - 1)))) undecodable();
}

}  // namespace dicom_codec
