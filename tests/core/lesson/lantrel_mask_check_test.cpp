// Which received files count as a lesson module's mask: one row per header rule and edge,
// the length rule, the largest mask (a sparse file, so that the test stays fast) and what
// lies at the path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lesson/lantrel_mask_file.h"
#include "support/lantrel_mask_nifti.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// Overwrites bytes in place from `at` on. The length stays the same, so a row that uses it is
// decided by the header alone. The string must already reach past the last byte written, because
// operator[] checks no range.
void put(std::string& bytes, std::size_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t value : values) bytes[at++] = static_cast<char>(value);
}

// `file` changes the header's fields before they are turned into bytes, and `bytes` changes the
// finished file. The second step reaches what the fields don't express, such as one number in the
// other byte order or a wrong length.
struct HeaderCase {
    const char* name;
    std::function<void(NiftiFile&)> file;
    std::function<void(std::string&)> bytes;
    bool valid;
};

// `same` and `asWritten` fill the step that a row doesn't need, since the loop calls both
// functions for every row and an empty std::function would throw.
void same(NiftiFile&) {}
void asWritten(std::string&) {}

TEST(LantrelMaskCheck, EveryHeaderRuleAndTheLength) {
    // Rows start from 3 x 4 x 5 voxels of one byte, so 352 + 60 = 412 bytes. Rows that call
    // lantrelMaskNifti replace that file whole, so their length follows the new size: 2 x 2 x 2
    // gives 352 + 8 = 360.
    const std::vector<HeaderCase> cases = {
        {"3 x 4 x 5 as the page writes it", same, asWritten, true},
        {"smallest 2 x 2 x 2 (360 bytes)", [](NiftiFile& f) { f = lantrelMaskNifti(2, 2, 2); }, asWritten, true},
        {"dim[1] 2048", [](NiftiFile& f) { f = lantrelMaskNifti(2048, 2, 2); }, asWritten, true},
        {"dim[2] 2048", [](NiftiFile& f) { f = lantrelMaskNifti(2, 2048, 2); }, asWritten, true},
        {"dim[3] 2048", [](NiftiFile& f) { f = lantrelMaskNifti(2, 2, 2048); }, asWritten, true},
        {"dim[1] 2049", [](NiftiFile& f) { f = lantrelMaskNifti(2049, 2, 2); }, asWritten, false},
        {"dim[2] 2049", [](NiftiFile& f) { f = lantrelMaskNifti(2, 2049, 2); }, asWritten, false},
        {"dim[3] 2049", [](NiftiFile& f) { f = lantrelMaskNifti(2, 2, 2049); }, asWritten, false},
        {"dim[1] 1", [](NiftiFile& f) { f = lantrelMaskNifti(1, 4, 5); }, asWritten, false},
        {"dim[2] 1", [](NiftiFile& f) { f = lantrelMaskNifti(3, 1, 5); }, asWritten, false},
        {"dim[3] 1", [](NiftiFile& f) { f = lantrelMaskNifti(3, 4, 1); }, asWritten, false},
        {"dim[1] 65535 (stored as -1)", same,
         [](std::string& b) {
             // The dim array starts at byte 40 with two bytes per number, so dim[1] is at 42. FF
             // FF reads as -1 when signed and as 65535 when unsigned, and both lie outside 2 to
             // 2048.
             put(b, 42, {0xFF, 0xFF});
         },
         false},
        {"sizeof_hdr big-endian", same,
         [](std::string& b) {
             // 348 is 0x0000015C, stored here with its high byte first. Read as little-endian it
             // becomes 0x5C010000, so a reader that doesn't swap bytes can't take it for 348.
             put(b, 0, {0x00, 0x00, 0x01, 0x5C});
         },
         false},
        {"the whole header big-endian", [](NiftiFile& f) { f.bigEndian = true; }, asWritten, false},
        {"sizeof_hdr 540 (NIfTI-2)", [](NiftiFile& f) { f.sizeofHdr = 540; }, asWritten, false},
        {"dim[0] 4 with dim[4] 1", [](NiftiFile& f) { f.dim[0] = 4; }, asWritten, false},
        {"dim[0] 2", [](NiftiFile& f) { f.dim[0] = 2; }, asWritten, false},
        {"dim[0] 3 stored big-endian", same,
         [](std::string& b) {
             // Read as little-endian, 00 03 is 0x0300 = 768 instead of 3. The other fields keep
             // their order, so this row fails by dim[0] alone.
             put(b, 40, {0x00, 0x03});
         },
         false},
        {"dim[4] 5 beyond dim[0] 3 is free", [](NiftiFile& f) { f.dim[4] = 5; }, asWritten, true},
        {"datatype 4 with bitpix 16", [](NiftiFile& f) { f.datatype = 4, f.bitpix = 16; }, asWritten, false},
        {"datatype 2 with bitpix 16", [](NiftiFile& f) { f.bitpix = 16; }, asWritten, false},
        {"datatype 256 (int8) with bitpix 8", [](NiftiFile& f) { f.datatype = 256; }, asWritten, false},
        {"vox_offset 0.0", same,
         [](std::string& b) {
             put(b, 108, {0, 0, 0, 0});
         },
         false},
        {"vox_offset 352.0 big-endian", same,
         [](std::string& b) {
             // 352.0 as a float is 0x43B00000, which a little-endian file holds as 00 00 B0 43.
             // With the bytes turned round it reads as a tiny number close to zero.
             put(b, 108, {0x43, 0xB0, 0, 0});
         },
         false},
        {"vox_offset just above 352.0", same,
         [](std::string& b) {
             // 0x43B00001 is the next float after 352.0, larger by 1/32768. Converted to an
             // integer it would be 352 again, so the row holds only if the float itself is
             // compared.
             put(b, 108, {0x01, 0, 0xB0, 0x43});
         },
         false},
        {"vox_offset -352.0", same,
         [](std::string& b) {
             // Only the sign bit differs from 352.0: the top byte 0x43 becomes 0xC3.
             put(b, 108, {0, 0, 0xB0, 0xC3});
         },
         false},
        {"magic ni1 (header and image apart)",
         [](NiftiFile& f) {
             f.magic = {'n', 'i', '1', 0};
         },
         asWritten, false},
        {"magic n+2",
         [](NiftiFile& f) {
             f.magic = {'n', '+', '2', 0};
         },
         asWritten, false},
        {"magic without its zero byte",
         [](NiftiFile& f) {
             // The first three characters are right, so the row passes only when all four bytes of
             // the magic are compared.
             f.magic = {'n', '+', '1', ' '};
         },
         asWritten, false},
        {"extension flag at 348",
         [](NiftiFile& f) {
             f.extension = {1, 0, 0, 0};
         },
         asWritten, false},
        {"extension byte at 351",
         [](NiftiFile& f) {
             // Together with the row for byte 348 this covers the first and the last of the four
             // extension bytes. A check of the first byte alone would let this file through.
             f.extension = {0, 0, 0, 1};
         },
         asWritten, false},
        {"voxel sizes, scaling, intent and orientation are free",
         [](NiftiFile& f) {
             // Many fields change at once, but none that sets the size, the voxel type or the
             // start of the data. The file therefore keeps its 412 bytes and must still pass.
             f.pixdim = {-1, 0.7f, 0.7f, 4, 2, 0, 0, 0};
             f.sclSlope = 2, f.sclInter = -1, f.intentCode = 1002, f.xyztUnits = 0;
             f.qformCode = 1, f.sformCode = 2, f.quatern = {0.5f, 0.5f, 0.5f}, f.srow[0] = {1, 0, 0, -10};
         },
         asWritten, true},
        {"one byte longer", same, [](std::string& b) { b.push_back('\0'); }, false},
        {"one byte shorter", same, [](std::string& b) { b.pop_back(); }, false},
        {"the header alone", same, [](std::string& b) { b.resize(352); }, false},
        {"a header cut at 351 bytes", same, [](std::string& b) { b.resize(351); }, false},
        {"empty", same, [](std::string& b) { b.clear(); }, false},
    };
    const TestFolder base(currentTestName());
    for (const HeaderCase& c : cases) {
        NiftiFile file = lantrelMaskNifti(3, 4, 5);
        // The order matters: `file` may replace the whole mask, and `bytes` needs the finished
        // string to work on.
        c.file(file);
        std::string bytes = asText(niftiBytes(file));
        c.bytes(bytes);
        // A new object for each row brings its own folder below `base`, so no row finds the file
        // of the one before.
        const LantrelMaskFile mask(base);
        writeBytes(mask.path(), bytes);
        EXPECT_EQ(mask.validMask(), c.valid) << c.name;
    }
}

/// A mask of i × j × k voxels whose length is set by truncation: only the header takes
/// room on the disk.
void writeSparseMask(const fs::path& path, int i, int j, int k, off_t length) {
    NiftiFile header;
    header.withSize(i, j, k);
    writeBytes(path, asText(niftiBytes(header)));
    // Lengthening by truncate leaves a hole that reads as zeros. A failed ASSERT returns from this
    // helper only, so the calling loop still goes on to its own check.
    ASSERT_EQ(::truncate(path.c_str(), length), 0);
}

TEST(LantrelMaskCheck, AtMostSixtyFourMillionVoxels) {
    struct Case {
        int i, j, k;
        long long length;
        bool valid;
    };
    // 400 x 400 x 400 and 2000 x 2000 x 16 are both exactly 64,000,000 voxels. 2048 x 2048 x 16
    // keeps each side within its limit but has 67,108,864. The LL factors keep the products out of
    // int: 2048 x 2048 x 2048 is 2^33, which cut to 32 bits would be 0 and look small.
    const Case cases[] = {
        {400, 400, 400, kLantrelMaskMaxBytes, true},           {2000, 2000, 16, kLantrelMaskMaxBytes, true},
        {400, 400, 400, kLantrelMaskMaxBytes + 1, false},      {401, 400, 400, 352 + 401LL * 400 * 400, false},
        {400, 400, 401, 352 + 400LL * 400 * 401, false},       {2048, 2048, 16, 352 + 2048LL * 2048 * 16, false},
        {2048, 2048, 2048, 352 + 2048LL * 2048 * 2048, false},
    };
    const TestFolder base(currentTestName());
    for (const Case& c : cases) {
        const LantrelMaskFile mask(base);
        writeSparseMask(mask.path(), c.i, c.j, c.k, c.length);
        EXPECT_EQ(mask.validMask(), c.valid) << c.i << " x " << c.j << " x " << c.k << ", " << c.length << " bytes";
    }
}

TEST(LantrelMaskCheck, OnlyARegularFileAtThePathCounts) {
    const TestFolder base(currentTestName());
    const fs::path elsewhere = base / "elsewhere.nii";
    // The target lies outside the mask folders and is itself valid, so the link row is refused for
    // being a link and not for its content.
    writeLantrelMask(elsewhere);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool valid;
    };
    // A hard link is a regular file under a second name, so it counts, while a symbolic link
    // doesn't. Opening a pipe for reading normally blocks until someone writes, so a check that
    // did so would hang the test instead of failing it.
    const std::vector<Case> cases = {
        {"a link to a valid mask", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); }, false},
        {"a second name of a valid mask", [&](const fs::path& p) { fs::create_hard_link(elsewhere, p); }, true},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"a pipe (never waited on)", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"nothing", [](const fs::path&) {}, false},
    };
    for (const Case& c : cases) {
        const LantrelMaskFile mask(base);
        c.make(mask.path());
        EXPECT_EQ(mask.validMask(), c.valid) << c.name;
    }
}

}  // namespace

}  // namespace varnholt
