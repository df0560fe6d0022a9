// The import's limits: the size rule is applied before anything is read, files of any
// other kind than regular are refused, and a read never goes beyond the limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lesson/bounded_file.h"
#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "lesson/lesson_volume.h"
#include "nifti/volume_error.h"
#include "support/file_bytes.h"
#include "support/socket_file.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

using ::testing::ThrowsMessage;

/// A file of `size` bytes that takes no room (it reads as zeros).
std::filesystem::path sparseFile(const TestFolder& folder, const char* name, std::uintmax_t size) {
    const std::filesystem::path path = folder / name;
    // Creates the file first, because resize_file needs an existing one. The temporary stream is
    // closed before the size is changed.
    std::ofstream(path, std::ios::binary).flush();
    std::filesystem::resize_file(path, size);
    return path;
}

TEST(ImportVolumeLimit, ExactlyTheLimitIsAttemptedOneMoreIsRefusedUnread) {
    const TestFolder folder(currentTestName());
    // The file holds only zeros and is no volume, so passing here rests on its size and kind, not
    // on its content.
    EXPECT_NO_THROW(checkImportableFile(sparseFile(folder, "limit.nii", kImportMaximumBytes)));
    const auto over = sparseFile(folder, "over.nii", kImportMaximumBytes + 1);
    const std::string tooLarge(lesson_text::kImportTooLarge);
    EXPECT_THAT([&] { checkImportableFile(over); }, ThrowsMessage<VolumeError>(tooLarge));
    // Reading must give the same message as the check, not a complaint from the volume reader
    // about the zeros.
    EXPECT_THAT([&] { readImportedVolume(over); }, ThrowsMessage<VolumeError>(tooLarge));
}

TEST(ImportVolumeKinds, FilesThatAreNotRegularAreRefused) {
    const TestFolder folder(currentTestName());
    const std::filesystem::path fifo = folder / "pipe.nii";
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here.
    // The kind has to be settled without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path socket = folder / "socket.nii";
    makeSocketFile(socket);
    const std::string notRegular(lesson_text::kNotRegularFile);
    // /dev/zero never comes to an end, so it has to be refused for its kind and not after reading
    // it.
    for (const std::filesystem::path& path : {fifo, socket, std::filesystem::path("/dev/zero"), folder.path()}) {
        EXPECT_THAT([&] { checkImportableFile(path); }, ThrowsMessage<LessonError>(notRegular)) << path;
        EXPECT_THAT([&] { readImportedVolume(path); }, ThrowsMessage<LessonError>(notRegular)) << path;
    }
    const std::string noSuchFile(lesson_text::kNoSuchFile);
    // A plain file used as a parent gives a different system error (not a directory) than a
    // missing name, yet both must lead to the same message.
    std::ofstream(folder / "file");
    for (const std::filesystem::path& path : {folder / "missing.nii", folder / "file" / "below.nii"}) {
        EXPECT_THAT([&] { checkImportableFile(path); }, ThrowsMessage<LessonError>(noSuchFile)) << path;
        EXPECT_THAT([&] { readImportedVolume(path); }, ThrowsMessage<LessonError>(noSuchFile)) << path;
    }
}

// The bounded read itself: at most the limit, whatever the file's size said when opened.
TEST(BoundedFileRead, ReadsUpToTheLimitAndRefusesMore) {
    const TestFolder folder(currentTestName());
    const std::filesystem::path path = folder / "bytes";
    std::ofstream(path, std::ios::binary) << std::string(100'000, 'x');
    // The limit is inclusive: a file of exactly 100,000 bytes is returned whole.
    const auto whole = readBoundedFile(path, 100'000);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), 100'000u);
    // One byte too many gives no value, not the first 99,999 bytes, so a caller cannot mistake a
    // cut file for a whole one.
    EXPECT_FALSE(readBoundedFile(path, 99'999).has_value());
}

TEST(ImportVolumeRead, GivesTheReaderMessageForANonNIfTIFile) {
    const TestFolder folder(currentTestName());
    std::ofstream(folder / "short.nii", std::ios::binary) << "not a volume";
    // At 12 bytes the file is regular and far below the import limit, so it gets as far as the
    // volume reader. It is shorter than the 348-byte NIfTI-1 header, and the reader's own message
    // must reach the caller.
    EXPECT_THAT([&] { readImportedVolume(folder / "short.nii"); },
                ThrowsMessage<VolumeError>(::testing::HasSubstr("слишком короткий")));
}

}  // namespace

}  // namespace varnholt
