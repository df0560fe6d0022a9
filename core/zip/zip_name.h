#pragma once
// Names of ZIP members: decoding from the stored bytes and the rules a name must
// satisfy before it becomes a path below the unpacking folder.
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

namespace DICOMZIP {

/// The name as UTF-8: the bytes themselves when utf8 is set and they are well-formed
/// UTF-8, else the bytes read as code page 437. Nothing when they cannot be decoded.
std::optional<std::string> decodeName(std::string_view raw, bool utf8);

/// A relative path of at most 4 095 bytes and 64 parts, without backslash, ":" or
/// NUL, and without empty, "." or ".." parts.
bool isAcceptablePath(std::string_view name);

/// The key under which two names count as the same path: the NFC form, lower-cased.
std::string pathKey(std::string_view name);

}  // namespace DICOMZIP

}  // namespace varnholt
