/*
 * Translates the outcomes of the shared regular-file reader into the lesson code's terms: a size
 * out of range becomes an empty or false answer, every other refusal a LessonError. Both readers
 * pass their result through wasRead, so they classify failures alike. regularFileSize asks only
 * for the file's status, so its answer can be outdated by the time of a read, which applies its
 * own limit.
 */
#include "lesson/bounded_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

[[noreturn]] void throwForError(const std::error_code& error) { throw LessonError(fileErrorText(error)); }

/// Whether the file was read: false for a size out of range; throws for every other
/// refusal.
bool wasRead(const RegularFileRead& read) {
    switch (read.refusal) {
        case RegularFileRead::Refusal::none:
            return true;
        case RegularFileRead::Refusal::sizeOutOfRange:
            return false;
        case RegularFileRead::Refusal::notRegularFile:
            throw LessonError(lesson_text::kNotRegularFile);
        case RegularFileRead::Refusal::sizeChanged:
            throw LessonError(lesson_text::kFileUnreadable);
        case RegularFileRead::Refusal::failed:
            throwForError(read.error);
    }
    // Reached only when refusal holds none of the listed values; without it such a value would run
    // off the end of a bool function.
    throw LessonError(lesson_text::kFileUnreadable);
}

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
    if (!wasRead(read)) return std::nullopt;
    // The bytes are a member, so without the move they would be copied into the result.
    return std::move(read.bytes);
}

bool readBoundedFileThrough(const std::filesystem::path& path, std::uintmax_t maximumSize,
                            const std::function<void(std::uintmax_t, const ReadFileBytes&)>& consume) {
    return wasRead(readRegularFileThrough(path, 0, maximumSize, consume));
}

}  // namespace varnholt
