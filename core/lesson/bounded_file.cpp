#include "lesson/bounded_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "support/file_error_texts.h"
#include "support/regular_file_read.h"

namespace varnholt {

namespace {

[[noreturn]] void throwForError(const std::error_code& error) { throw LessonError(fileErrorText(error)); }

}  // namespace

std::uintmax_t regularFileSize(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throwForError(std::error_code(errno, std::system_category()));
    if (!S_ISREG(status.st_mode)) throw LessonError(lesson_text::kNotRegularFile);
    return static_cast<std::uintmax_t>(status.st_size);
}

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::filesystem::path& path,
                                                         std::uintmax_t maximumSize) {
    RegularFileRead read = readRegularFile(path, 0, maximumSize);
    switch (read.refusal) {
        case RegularFileRead::Refusal::none:
            return std::move(read.bytes);
        case RegularFileRead::Refusal::sizeOutOfRange:
            return std::nullopt;
        case RegularFileRead::Refusal::notRegularFile:
            throw LessonError(lesson_text::kNotRegularFile);
        case RegularFileRead::Refusal::sizeChanged:
            throw LessonError(lesson_text::kFileUnreadable);
        case RegularFileRead::Refusal::failed:
            throwForError(read.error);
    }
    throw LessonError(lesson_text::kFileUnreadable);
}

}  // namespace varnholt
