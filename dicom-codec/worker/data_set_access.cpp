#include "worker/data_set_access.h"

#include <array>

#include <gdcmSequenceOfItems.h>

namespace dicom_codec {

std::string tagKey(const gdcm::Tag& tag) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::array<uint16_t, 2> parts = {tag.GetGroup(), tag.GetElement()};
    std::string key;
    key.reserve(8);
    for (uint16_t part : parts)
        for (int shift = 12; shift >= 0; shift -= 4) key += kHex[part >> shift & 0xF];
    return key;
}

std::optional<gdcm::DataSet> sequenceItem(const gdcm::DataSet& dataSet, const gdcm::Tag& tag) {
    if (!dataSet.FindDataElement(tag)) return std::nullopt;
    const gdcm::SmartPointer<gdcm::SequenceOfItems> items =
        dataSet.GetDataElement(tag).GetValueAsSQ();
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
