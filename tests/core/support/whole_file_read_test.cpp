// Reading to the end of a descriptor whose size is unknown or was given too small.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>

#include "support/descriptor_io.h"
#include "support/file_bytes.h"
#include "support/file_descriptor.h"
#include "support/test_folder.h"
#include "support/whole_file_read.h"

namespace varnholt {
namespace {

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // The values repeat every 251 bytes, which does not divide 64 KiB, so a lost or doubled chunk
    // of that size shifts the pattern and shows up in the comparison.
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>(at * 131 % 251);
    return bytes;
}

TEST(WholeFileRead, ReadsAPipeBeyondItsFirstChunk) {
    const std::string sent = patterned(3 * 64 * 1024 + 5);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor reading(ends[0]);
    // The 196,613 bytes exceed the usual 64 KiB pipe buffer on Linux, so writing from the reading
    // thread would block for good.
    std::thread writer([&] {
        // Closed when the thread's function ends; that is what lets the reader see the end of the
        // pipe.
        const FileDescriptor writing(ends[1]);
        writeAll(writing.get(), sent);
    });
    const std::string read = readToEnd(reading.get(), 0);
    writer.join();
    EXPECT_EQ(read, sent);
}

TEST(WholeFileRead, ReadsPastASizeHintThatIsTooSmall) {
    const TestFolder folder(currentTestName());
    const std::string content = patterned(200 * 1024);
    writeBytes(folder / "grown", content);
    const FileDescriptor input(::open((folder / "grown").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(input.get(), 0);
    // The hint of 10 is no limit: all 204,800 bytes must still arrive.
    EXPECT_EQ(readToEnd(input.get(), 10), content);
    EXPECT_EQ(readWholeFile(folder / "grown"), content);
}

TEST(WholeFileRead, AMissingFileIsASystemError) {
    const TestFolder folder(currentTestName());
    try {
        readWholeFile(folder / "absent");
        // Reached only when nothing was thrown, so a silent empty result fails the test too.
        FAIL() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
}

}  // namespace
}  // namespace varnholt
