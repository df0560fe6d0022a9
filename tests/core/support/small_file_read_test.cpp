// Reading a whole small file: only regular files within the size bounds, read whole.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/small_file_read.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

TEST(SmallFileRead, ReadsOnlyRegularFilesWithinTheBounds) {
    const TestFolder folder("small-file-read");
    std::ofstream(folder / "four") << "abcd";
    std::ofstream(folder / "empty");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);

    const auto four = readSmallFile(folder / "four", 1, 4);
    ASSERT_TRUE(four);
    EXPECT_EQ(std::string(four->begin(), four->end()), "abcd");
    EXPECT_TRUE(readSmallFile(folder / "empty", 0, 4).has_value());

    EXPECT_FALSE(readSmallFile(folder / "four", 1, 3));   // above the maximum
    EXPECT_FALSE(readSmallFile(folder / "empty", 1, 4));  // below the minimum
    EXPECT_FALSE(readSmallFile(folder / "missing", 0, 4));
    EXPECT_FALSE(readSmallFile(folder.path(), 0, 1 << 20));    // a folder
    EXPECT_FALSE(readSmallFile(folder / "fifo", 0, 1 << 20));  // not a regular file; must not block
    EXPECT_FALSE(readSmallFile("/dev/zero", 0, 1 << 20));
}

}  // namespace

}  // namespace varnholt
