#pragma once
// A file whose bytes differ from the size the file system reports, for the readers that
// refuse such a file.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace varnholt {

/// A file of the kernel's attribute system whose reported size lies within `minimum` …
/// `maximum` bytes: it reports a whole page as its size and yields only its few bytes of
/// text, so the bytes read differ from the size found, as they do when another program
/// shortens a file between the two. None when this system has no such file.
std::optional<std::filesystem::path> attributeFileShorterThanItsSize(std::uintmax_t minimum, std::uintmax_t maximum);

}  // namespace varnholt
