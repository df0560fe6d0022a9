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

void appendTagKey(std::string& out, const gdcm::Tag& tag) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::array<uint16_t, 2> parts = {tag.GetGroup(), tag.GetElement()};
    char key[8];
    char* next = key;
    for (uint16_t part : parts)
        for (int shift = 12; shift >= 0; shift -= 4) *next++ = kHex[part >> shift & 0xF];
    out.append(key, sizeof key);
}

void appendMember(std::string& json, const gdcm::Tag& tag, std::string_view value) {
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
    return items->GetItem(1).GetNestedDataSet();
}

std::string rawText(const gdcm::DataSet& dataSet, const gdcm::Tag& tag) {
    if (!dataSet.FindDataElement(tag)) return {};
    const gdcm::ByteValue* value = dataSet.GetDataElement(tag).GetByteValue();
    if (!value || !value->GetPointer()) return {};
    return std::string(value->GetPointer(), value->GetLength());
}

}  // namespace dicom_codec
