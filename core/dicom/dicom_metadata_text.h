#pragma once
// The codec's metadata text split into views of its keys and values, without a JSON
// parser, for text in exactly the shape the codec writes: no whitespace, no escapes,
// printable ASCII in strings, the members "tags", "frames" and "references" in that
// order, every key and value a string.
#include <optional>
#include <string_view>
#include <vector>

namespace varnholt {

struct DICOMMetadataMember {
    std::string_view key;
    std::string_view value;  // base64, as in the text
};

struct DICOMMetadataText {
    std::vector<DICOMMetadataMember> tags;  // in the order of the text
    std::vector<std::vector<DICOMMetadataMember>> frames;
    std::vector<std::string_view> references;
};

/// The views into text, or nothing when the text has any other shape (it may still be
/// valid JSON, which a full parser then has to read).
std::optional<DICOMMetadataText> splitDICOMMetadataText(std::string_view text);

}  // namespace varnholt
