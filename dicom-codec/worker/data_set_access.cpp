/*
 * Writes tag keys and base64 values as JSON members, and reads sequence items and raw values from
 * a data set. The readers turn a missing element into an empty result, so callers can try one
 * place after another without checking first.
 */
#include "worker/data_set_access.h"

#include <array>

#include <gdcmSequenceOfItems.h>

#include "worker/base64.h"

namespace dicom_codec {

std::string tagKey(const gdcm::Tag& tag) {
    std::string key;
    appendTagKey(key, tag);
    return key;
}

namespace {

// The two lower-case hex digits of every byte.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t byte = 0; byte < pairs.size(); ++byte) pairs[byte] = {kHex[byte >> 4], kHex[byte & 0xF]};
    return pairs;
}();

}  // namespace

void appendTagKey(std::string& out, const gdcm::Tag& tag) {
    // Taking the high byte first makes (0028,1052) the bytes 00 28 10 52 and the key "00281052".
    const uint8_t bytes[4] = {uint8_t(tag.GetGroup() >> 8), uint8_t(tag.GetGroup()), uint8_t(tag.GetElement() >> 8),
                              uint8_t(tag.GetElement())};
    char key[8];
    for (int i = 0; i < 4; ++i) {
        key[2 * i] = kHexPairs[bytes[i]][0];
        key[2 * i + 1] = kHexPairs[bytes[i]][1];
    }
    // key has no terminating null, so its size must be passed.
    out.append(key, sizeof key);
}

void appendMember(std::string& json, const gdcm::Tag& tag, std::string_view value) {
    // Nothing is escaped: hex digits and the base64 alphabet hold no quote or backslash.
    json += '"';
    appendTagKey(json, tag);
    json += "\":\"";
    appendBase64(json, value);
    json += '"';
}

std::optional<gdcm::DataSet> sequenceItem(const gdcm::DataSet& dataSet, const gdcm::Tag& tag) {
    if (!dataSet.FindDataElement(tag)) return std::nullopt;
    const gdcm::SmartPointer<gdcm::SequenceOfItems> items = dataSet.GetDataElement(tag).GetValueAsSQ();
    if (!items || items->GetNumberOfItems() == 0) return std::nullopt;
    // GDCM counts items from 1.
    return items->GetItem(1).GetNestedDataSet();
}

std::string rawText(const gdcm::DataSet& dataSet, const gdcm::Tag& tag) {
    if (!dataSet.FindDataElement(tag)) return {};
    const gdcm::ByteValue* value = dataSet.GetDataElement(tag).GetByteValue();
    if (!value || !value->GetPointer()) return {};
    // Passing the length keeps null bytes and padding inside the value.
    return std::string(value->GetPointer(), value->GetLength());
}

}  // namespace dicom_codec
