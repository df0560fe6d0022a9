#pragma once
// The descriptions the desktop platform gives for failures of reading a file and of
// decoding its data, shown to the user as the description of such a failure.
#include <string_view>
#include <system_error>

namespace varnholt::file_text {

/// A resource or file that does not exist.
inline constexpr std::string_view kNoSuchFile = "Не удалось открыть файл, так как такого файла не существует.";
/// A file whose content is damaged or not in the expected form.
inline constexpr std::string_view kFileDamaged =
    "Не удалось открыть файл, так как он поврежден или имеет неправильный формат.";
/// Data that lack a required value.
inline constexpr std::string_view kDataMissing = "Не удалось прочитать данные, так как они отсутствуют.";
/// Data that are not JSON, or hold a value of another type.
inline constexpr std::string_view kDataMalformed = "Не удалось прочитать данные, так как они имеют неверный формат.";
/// A file that exists but cannot be read.
inline constexpr std::string_view kFileUnreadable = "Не удалось прочитать файл.";
/// A folder, device or pipe given where a file is expected.
inline constexpr std::string_view kNotRegularFile = "Не удалось прочитать файл, так как это не обычный файл.";

}  // namespace varnholt::file_text

namespace varnholt {

/// The description of a failed open, status or read of a file: kNoSuchFile when nothing
/// lies at the path (also when one of its folders is a file), kNotRegularFile for a
/// folder, kFileUnreadable for every other failure.
inline std::string_view fileErrorText(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return file_text::kNoSuchFile;
    if (error == std::errc::is_a_directory) return file_text::kNotRegularFile;
    return file_text::kFileUnreadable;
}

}  // namespace varnholt
