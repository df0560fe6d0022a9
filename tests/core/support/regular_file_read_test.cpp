// The bounded read of a regular file: only a regular file within the bounds is read, what
// lies at the path is told apart from a failed open, and a file whose bytes differ from
// the size it reported, fewer or more, is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stop_token>
#include <string>
#include <system_error>

#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/file_descriptor.h"
#include "support/regular_file_read.h"
#include "support/socket_file.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;
using Refusal = RegularFileRead::Refusal;

/// What readExactly makes of a pipe that yields `bytes` and then ends.
RegularFileRead readPipe(const std::string& bytes, std::size_t size) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::system_category(), "pipe");
    // Owned at once, so the read end is closed even if a later step throws.
    const FileDescriptor reader(ends[0]);
    {
        // The scope closes the write end before the read begins. With it still open, a read from
        // the drained pipe would wait for more bytes instead of seeing the end. Everything is
        // written before anyone reads, so `bytes` has to fit in the pipe's buffer.
        const FileDescriptor writer(ends[1]);
        EXPECT_EQ(::write(writer.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    return readExactly(reader.get(), size);
}

// Telling "one byte more" from an exact match takes a look past the requested size, and this holds
// for size 0 too: "a" with size 0 is refused, while an empty pipe is accepted.
TEST(ReadExactly, RefusesADescriptorThatYieldsFewerOrMoreBytesThanTheSize) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t size;
        Refusal refusal;
    } cases[] = {
        {"exactly the size", "abcdefgh", 8, Refusal::none},
        {"one byte fewer", "abcdefg", 8, Refusal::sizeChanged},
        {"one byte more", "abcdefghi", 8, Refusal::sizeChanged},
        {"nothing, as expected", "", 0, Refusal::none},
        {"a byte where none was expected", "a", 0, Refusal::sizeChanged},
        {"nothing where bytes were expected", "", 8, Refusal::sizeChanged},
    };
    for (const auto& c : cases) {
        const RegularFileRead read = readPipe(c.bytes, c.size);
        EXPECT_EQ(read.refusal, c.refusal) << c.name;
        if (c.refusal == Refusal::none) {
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes) << c.name;
        }
    }
}

TEST(ReadExactly, ReadsAFileOfSeveralChunksToItsLastByte) {
    const TestFolder folder(currentTestName());
    // Two times 16 MiB plus 3, or 33,554,435 bytes, so the size is not a round multiple of 16 MiB.
    constexpr std::size_t kSize = (std::size_t{16} << 20) * 2 + 3;
    // Zeros that take no room on the disk, and a last byte that shows it was read.
    writeBytes(folder / "large", "");
    // Growing the file to one byte short of kSize leaves a hole that reads as zeros; the append
    // then puts 'z' at offset kSize - 1.
    fs::resize_file(folder / "large", kSize - 1);
    std::ofstream(folder / "large", std::ios::binary | std::ios::app) << 'z';
    // One byte too small, exact, and one byte too large. Each pass opens the file anew, so reading
    // starts at offset 0.
    for (const std::size_t size : {kSize - 1, kSize, kSize + 1}) {
        const FileDescriptor file(::open((folder / "large").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(file.get(), 0);
        const RegularFileRead read = readExactly(file.get(), size);
        EXPECT_EQ(read.refusal, size == kSize ? Refusal::none : Refusal::sizeChanged) << size;
        if (read) {
            EXPECT_EQ(read.bytes.size(), kSize);
            EXPECT_EQ(read.bytes.back(), 'z');
        }
    }
}

TEST(ReadExactly, GivesTheErrorOfAFailedRead) {
    const TestFolder folder(currentTestName());
    // A folder can be opened read-only, so the descriptor is valid and the error comes from the
    // read itself.
    const FileDescriptor directory(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(directory.get(), 0);
    const RegularFileRead read = readExactly(directory.get(), 4);
    EXPECT_EQ(read.refusal, Refusal::failed);
    EXPECT_EQ(read.error, std::errc::is_a_directory);
}

TEST(RegularFileRead, ToldWhyAPathIsNotRead) {
    const TestFolder folder(currentTestName());
    // The returned function holds its own copy of the content, because it runs later, in the loop
    // over the cases.
    const auto bytes = [](std::string content) {
        return [content](const fs::path& path) { writeBytes(path, content); };
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        Refusal refusal;
        std::errc error;
    } cases[] = {
        {"four", bytes("abcd"), Refusal::none, {}},
        {"one", bytes("a"), Refusal::sizeOutOfRange, {}},
        {"five", bytes("abcde"), Refusal::sizeOutOfRange, {}},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, Refusal::notRegularFile, {}},
        {"fifo", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, Refusal::notRegularFile, {}},
        {"socket", makeSocketFile, Refusal::notRegularFile, {}},
        {"missing", [](const fs::path&) {}, Refusal::failed, std::errc::no_such_file_or_directory},
        {"four/below", [](const fs::path&) {}, Refusal::failed, std::errc::not_a_directory},
    };
    // The order of the cases matters: all share one folder, and "four/below" relies on the regular
    // file "four" made by the first case. Without that file the error would be
    // no_such_file_or_directory rather than not_a_directory.
    for (const auto& c : cases) {
        const fs::path path = folder / c.name;
        c.make(path);
        // Both bounds are given as 2 to 4, and the upper one is inclusive: "abcd" with 4 bytes is
        // read, while 1 and 5 bytes are out of range. The fifo has no writer, so a plain blocking
        // open for reading would hang here.
        const RegularFileRead read = readRegularFile(path, 2, 4);
        EXPECT_EQ(read.refusal, c.refusal) << c.name;
        if (c.refusal == Refusal::failed) {
            EXPECT_EQ(read.error, c.error) << c.name;
        }
    }
    // A character device. The lower bound of 0 means a reported size of 0 would not be the reason
    // to refuse it; its type is.
    EXPECT_EQ(readRegularFile("/dev/null", 0, 4).refusal, Refusal::notRegularFile);
}

TEST(RegularFileRead, EndsWithCancelledWhenStoppedEvenForAnEmptyFile) {
    const TestFolder folder(currentTestName());
    writeBytes(folder / "empty", "");
    std::stop_source stop;
    // Stopped before the call, on a file that would otherwise be accepted as 0 bytes within 0 to
    // 4. A stop check made only after reading some bytes would miss this case.
    stop.request_stop();
    EXPECT_THROW(readRegularFile(folder / "empty", 0, 4, stop.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
