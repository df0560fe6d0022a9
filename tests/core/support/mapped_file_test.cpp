// Mapping a whole file read-only, and reading it whole where it cannot be mapped.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "support/mapped_file.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

// Built from pointer and length, so zero bytes inside the file do not cut the string short.
std::string text(const MappedFile& file) {
    return {reinterpret_cast<const char*>(file.bytes().data()), file.bytes().size()};
}

TEST(MappedFile, GivesTheBytesOfTheFile) {
    const TestFolder folder("mapped-file");
    // With 4096-byte pages, 70,000 bytes fill 17 pages and 368 bytes of an eighteenth, so a partly
    // used last page is covered. The pattern runs through all 256 byte values, zero included.
    std::string content(70'000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for mapping.
    std::ofstream(folder / "data.bin", std::ios::binary) << content;
    EXPECT_EQ(text(*MappedFile::open(folder / "data.bin")), content);
}

TEST(MappedFile, AnEmptyFileGivesNoBytes) {
    const TestFolder folder("mapped-file");
    std::ofstream(folder / "empty.bin");
    EXPECT_TRUE(MappedFile::open(folder / "empty.bin")->bytes().empty());
}

TEST(MappedFile, AFileThatReportsNoSizeIsReadWhole) {
    // The file systems of /proc map nothing and report size 0.
    const std::string status = text(*MappedFile::open("/proc/self/status"));
    EXPECT_NE(status.find("Name:"), std::string::npos);
}

TEST(MappedFile, AFileThatCannotBeReadFailsWithTheSystemError) {
    const TestFolder folder("mapped-file");
    // Gives 0 when nothing is thrown, which matches neither expected code; exceptions of other
    // types pass through.
    const auto code = [](const std::filesystem::path& path) {
        try {
            MappedFile::open(path);
        } catch (const std::system_error& error) {
            return error.code().value();
        }
        return 0;
    };
    EXPECT_EQ(code(folder / "missing.bin"), ENOENT);
    EXPECT_EQ(code(folder.path()), EISDIR);
}

}  // namespace

}  // namespace varnholt
