#pragma once
// Attribute texts keyed by eight lower-case hex digits, group then element ("0020000d").
#include <functional>
#include <map>
#include <string>

using DICOMTags = std::map<std::string, std::string, std::less<>>;
