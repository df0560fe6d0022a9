#pragma once
// Text the core hands over in UTF-8 (the titles and raw values of its enumerations, names
// read from files), as Qt text.
#include <QString>

#include <string_view>

namespace varnholt::platform {

/// `utf8` decoded from UTF-8.
inline QString utf8Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace varnholt::platform
