#pragma once
// The descriptions the desktop platform gives for failures to read a file or to decode
// its data, for the places that report such a failure as the platform words it.
#include <string_view>

namespace varnholt::platform_text {

/// A resource or file that does not exist.
inline constexpr std::string_view kNoSuchFile = "Не удалось открыть файл, так как такого файла не существует.";
/// A file that exists but cannot be read.
inline constexpr std::string_view kFileUnreadable = "Не удалось прочитать файл.";
/// A document that lacks a required key, or holds null there.
inline constexpr std::string_view kDataMissing = "Не удалось прочитать данные, так как они отсутствуют.";
/// Text that is not JSON, or a value of another type than the one expected.
inline constexpr std::string_view kDataMalformed = "Не удалось прочитать данные, так как они имеют неверный формат.";

}  // namespace varnholt::platform_text
