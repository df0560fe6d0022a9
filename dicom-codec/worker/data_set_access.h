#pragma once
// Small readers over a GDCM data set used by the metadata writer.
#include <optional>
#include <string>
#include <string_view>

#include <gdcmDataSet.h>
#include <gdcmTag.h>

namespace dicom_codec {

/// Eight lower-case hex digits: group then element, each zero-filled to four.
std::string tagKey(const gdcm::Tag& tag);

/// The same key, written at the end of out.
void appendTagKey(std::string& out, const gdcm::Tag& tag);

/// One metadata member, "key":"base64 of value", written at the end of json.
void appendMember(std::string& json, const gdcm::Tag& tag, std::string_view value);

/// The data set of the first item of a sequence element; nothing when the element
/// is missing, is not a sequence or has no items.
std::optional<gdcm::DataSet> sequenceItem(const gdcm::DataSet& dataSet, const gdcm::Tag& tag);

/// The raw value bytes of an element as stored; empty when the element is missing or
/// its value is not a plain byte value.
std::string rawText(const gdcm::DataSet& dataSet, const gdcm::Tag& tag);

}  // namespace dicom_codec
