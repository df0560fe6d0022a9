// The cheap byte test that decides whether a file's header is worth reading.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "dicom/dicom_import.h"
#include "import_media.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

using namespace importmedia;

// Takes integers and narrows them one by one, so zero bytes stay in the string; one built from a
// plain literal would end at the first 0x00.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Pads or cuts the start to the size, then writes the marker over bytes 128 to 131. The size must
// be at least 132 to hold: a slightly shorter string would grow in replace, and below 128 replace
// throws.
std::string withDICM(std::string start, size_t size) {
    start.resize(size, '\0');
    start.replace(128, 4, "DICM");
    return start;
}

struct SniffCase {
    const char* name;
    std::string content;
    bool expected;
};

// An FF FF start matches none of the accepted groups, so in those rows only the marker can make
// the answer true. 28 00 and 00 28 both count as group 0028, so either byte order has to be
// accepted.
TEST(ImportSniff, ByteTable) {
    const std::vector<SniffCase> cases = {
        {"eight bytes of group 0008", bytes({0x08, 0x00, 0x05, 0x00, 0, 0, 0, 0}), true},
        {"seven bytes of group 0008", bytes({0x08, 0x00, 0x05, 0x00, 0, 0, 0}), false},
        {"big-endian group 0028", bytes({0x00, 0x28, 1, 2, 3, 4, 5, 6}), true},
        {"little-endian group 0028", bytes({0x28, 0x00, 1, 2, 3, 4, 5, 6}), true},
        {"group 0002", bytes({0x02, 0x00, 0, 0, 0, 0, 0, 0}), true},
        {"group 0004", bytes({0x04, 0x00, 0, 0, 0, 0, 0, 0}), true},
        {"group 0010", bytes({0x10, 0x00, 0, 0, 0, 0, 0, 0}), true},
        {"group 0018", bytes({0x00, 0x18, 0, 0, 0, 0, 0, 0}), true},
        {"group 0020", bytes({0x20, 0x00, 0, 0, 0, 0, 0, 0}), true},
        {"group 0006", bytes({0x06, 0x00, 0, 0, 0, 0, 0, 0}), false},
        {"group 0000", bytes({0x00, 0x00, 0, 0, 0, 0, 0, 0}), false},
        {"text", "hello, world", false},
        {"DICM at 128 whatever the start", withDICM("\xFF\xFF", 132), true},
        {"DICM at 128 in a longer file", withDICM("\xFF\xFF", 4096), true},
        {"131 bytes ending in DIC", withDICM("\xFF\xFF", 132).substr(0, 131), false},
        {"DICX at 128",
         [] {
             auto s = withDICM("\xFF\xFF", 132);
             // Index 131 is the last marker byte: three matching letters out of four must not be
             // enough.
             s[131] = 'X';
             return s;
         }(),
         false},
        {"empty", "", false},
    };
    TestFolder folder("sniff");
    for (const auto& c : cases) {
        const auto file = folder / "file";
        writeBytes(file, c.content);
        EXPECT_EQ(DICOMImport::looksLikeDICOM(file), c.expected) << c.name;
    }
}

TEST(ImportSniff, WhatCannotBeReadIsNotDICOM) {
    TestFolder folder("sniff-unreadable");
    EXPECT_FALSE(DICOMImport::looksLikeDICOM(folder / "missing"));
    // A directory exists at its path but has no header to read; the answer is false, not an error.
    EXPECT_FALSE(DICOMImport::looksLikeDICOM(folder.path()));
    // A FIFO without a writer must answer at once instead of waiting for one.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(DICOMImport::looksLikeDICOM(folder / "pipe"));
}

}  // namespace

}  // namespace varnholt
