#pragma once
// Every text that the teaching MRI lessons and the volume import show, in one place.
// The descriptions of file and data failures are those the desktop platform gives for
// the same failures.
#include <string_view>

#include "support/platform_failure_texts.h"

namespace varnholt::lesson_text {

/// Put before the description of any failure of a lesson load.
inline constexpr std::string_view kLessonFailurePrefix = "Учебная МРТ не загружена: ";
/// A resource or file that does not exist, or a sequence the lesson does not list.
inline constexpr std::string_view kNoSuchFile = platform_text::kNoSuchFile;
/// A digest that differs from the stored one.
inline constexpr std::string_view kFileDamaged =
    "Не удалось открыть файл, так как он поврежден или имеет неправильный формат.";
/// The lesson file lacks a key.
inline constexpr std::string_view kDataMissing = platform_text::kDataMissing;
/// The lesson file is not JSON, or a key holds a value of another type.
inline constexpr std::string_view kDataMalformed = platform_text::kDataMalformed;
/// A file that exists but cannot be read.
inline constexpr std::string_view kFileUnreadable = platform_text::kFileUnreadable;
/// A folder, device or pipe given where a file is expected.
inline constexpr std::string_view kNotRegularFile = "Не удалось прочитать файл, так как это не обычный файл.";
/// An imported file above the import limit.
inline constexpr std::string_view kImportTooLarge = "Файл больше 300 МБ; подготовьте локальную уменьшенную копию";

/// The origin line of a lesson volume: the prefix, the sequence, the licence part and the
/// credit of the dataset's authors.
inline constexpr std::string_view kLessonProvenancePrefix = "Открытый учебный случай SPIDER 29 · ";
inline constexpr std::string_view kLessonLicence = " · CC BY 4.0 · ";
inline constexpr std::string_view kDatasetCredit = "van der Graaf et al.";
/// The origin line of an imported volume.
inline constexpr std::string_view kImportProvenance =
    "Локально импортированное исследование · связь с карточкой и клиническое заключение проверяет врач";

}  // namespace varnholt::lesson_text
