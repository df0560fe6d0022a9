#pragma once
// Compressed test data made with zlib.
#include <string>

namespace varnholt {

/// Raw deflate (no header), as stored in ZIP entries.
std::string rawDeflate(const std::string& data);
/// A gzip member, as a server sends with "Content-Encoding: gzip".
std::string gzipped(const std::string& data);
/// The content of a gzip file; throws std::runtime_error when it is not one.
std::string gunzipped(const std::string& data);

}  // namespace varnholt
