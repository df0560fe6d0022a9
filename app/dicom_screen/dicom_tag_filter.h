#pragma once
// Which attributes the tags sheet lists for a search, and how a key is shown.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "dicom/dicom_tags.h"

namespace varnholt {

/// The keys of `tags` in ascending order (group, then element); with a non-empty `search`
/// only those whose stored key ("00100010") or value contains it, in any letter case.
std::vector<std::string> tagKeys(const DICOMTags& tags, const QString& search);

/// "(gggg,eeee)" for an eight-digit key, the digits as stored; any other key unchanged.
QString tagLabel(std::string_view key);

}  // namespace varnholt
