#pragma once
// Reading a whole file that the program is about to decode, with its size bounded before
// and while it is read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "support/regular_file_read.h"

namespace varnholt {

/// The size of the regular file at `path` (links followed). Throws LessonError:
/// kNoSuchFile when there is nothing there, kNotRegularFile for a folder, device or pipe,
/// kFileUnreadable when its status cannot be read.
std::uintmax_t regularFileSize(const std::filesystem::path& path);

/// The whole content of the regular file at `path`, or nothing when it holds more than
/// `maximumSize` bytes. Reads one byte more than the size the open file reports, never
/// more, so a file that grows while it is read is still bounded. The file is opened
/// without waiting (a pipe put in its place is refused, not waited on). Throws LessonError
/// as regularFileSize does (kNotRegularFile also for a socket), and kFileUnreadable for a
/// failed read or a file whose bytes differ from the size it reported.
std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::filesystem::path& path, std::uintmax_t maximumSize);

/// The same read through `consume` rather than into one buffer: consume(size, read) is
/// given the size the open file reports and reads all of its bytes in order with
/// read(into). False, and consume not called, when the file holds more than `maximumSize`
/// bytes. Throws LessonError as readBoundedFile does (kFileUnreadable also when the file
/// ends before or goes on after the size it reported), and what consume throws.
bool readBoundedFileThrough(const std::filesystem::path& path, std::uintmax_t maximumSize,
                            const std::function<void(std::uintmax_t, const ReadFileBytes&)>& consume);

}  // namespace varnholt
