// The header checks of the NIfTI-1 teaching volume reader, one row per rule and edge,
// and the values it reads: datatypes in both byte orders, scaling and the matrix.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nifti/nifti_volume.h"
#include "nifti/volume_error.h"
#include "support/nifti_writer.h"

namespace varnholt {

namespace {

// The messages are compared as whole strings, so a change of wording in the reader has to be
// repeated here. These strings are built at start-up in the order they are defined, and
// kHeaderCases copies them, so they must stay above that table.
const std::string kTooShort = "Файл слишком короткий для NIfTI-1 .nii";
const std::string kNotNifti1 =
    "Поддерживается только несжатый NIfTI-1 (.nii). .nii.gz распакуйте локальным конвертером.";
const std::string kNotSingleFile = "Требуется однокомпонентный файл n+1, не hdr/img";
// Expected for a rank outside 3 to 7, as in the rows with rank 2 and 8.
const std::string kNotThreeDimensional = "Нужен трёхмерный объём";
// Ranks 4 to 7 are refused with this only when a dimension within the rank is above 1. A fourth
// dimension of 0 or 1 passes, and so does dim[5] = 9 while the rank is 3.
const std::string kFourDimensional = "4D/динамические объёмы пока не поддерживаются";
const std::string kBadSize = "Недопустимый размер объёма";
// The limit itself is allowed: 400 × 400 × 400 is exactly 64 000 000, while 400 × 400 × 401 = 64
// 160 000 is refused before the missing data is noticed.
const std::string kTooManyVoxels = "Объём превышает лимит 64 млн вокселей; подготовьте локальную уменьшенную копию";
const std::string kBadDatatype = "Тип вокселя не поддерживается (нужен uint8/int16/uint16/int32/float32)";
const std::string kBadBitpix = "Заголовок bitpix не соответствует datatype";
// An offset past the end belongs here, such as 377 in a file of 376 bytes. Offset 376 in that file
// is valid but leaves no voxel bytes, so it gives the truncation message.
const std::string kBadOffset = "Недопустимое смещение данных";
const std::string kTruncated = "Данные вокселей обрезаны";
const std::string kNotMillimetres = "Нужен объём с пространственными единицами в миллиметрах";
// The magnitude must lie above 0 and below 100: -1 and 99.9 pass, 0 and 100 do not.
const std::string kBadSpacing = "Неверные физические размеры вокселя";
// The intercept counts only when the slope is in use: NaN is refused with slope 2 and accepted
// where the slope is left unset.
const std::string kBadScaling = "Некорректное масштабирование интенсивностей";
const std::string kBadSform = "Некорректная sform-матрица";
const std::string kDegenerateSform = "Вырожденная sform-матрица";
const std::string kBadQuaternion = "Некорректный qform-кватернион";
const std::string kBadQform = "Некорректная qform-матрица";

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every ordered comparison with NaN is false, so a range check can let it through unless it is
// written with that in mind. Offset, spacing, scaling and both matrices each get a row with NaN or
// infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// A valid 4 × 3 × 2 uint8 volume holding 0 … 23.
NiftiFile smallVolume() {
    // Each voxel holds its own position in the file, so a value read back tells where it came
    // from. The count must stay 4 × 3 × 2, or rows that change one field would also trip the
    // truncation check.
    std::vector<uint8_t> values(24);
    for (size_t n = 0; n < values.size(); ++n) values[n] = static_cast<uint8_t>(n);
    NiftiFile file;
    file.withSize(4, 3, 2).withVoxels(values);
    return file;
}

/// The reader's message for the file, or "" when it is accepted.
std::string outcome(const NiftiFile& file) {
    // Only VolumeError counts as a refusal. Any other exception leaves this function and fails the
    // test.
    try {
        NiftiVolume::fromData(niftiBytes(file));
    } catch (const VolumeError& error) {
        return error.what();
    }
    return "";
}

/// The same for the file read front to back through NiftiVolume::fromFile.
std::string streamedOutcome(const NiftiFile& file) {
    const std::vector<uint8_t> bytes = niftiBytes(file);
    // The read position is shared with the lambda by reference, so it can be compared with the
    // file size after the reader is done.
    size_t next = 0;
    const auto read = [&](std::span<uint8_t> into) {
        // A failed assertion leaves only the lambda: the test is marked as failed, but the reader
        // carries on with an unfilled buffer. The subtraction cannot wrap, because the position
        // moves only after this check.
        ASSERT_LE(into.size(), bytes.size() - next);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(next), into.size(), into.begin());
        next += into.size();
    };
    try {
        NiftiVolume::fromFile(bytes.size(), read);
    } catch (const VolumeError& error) {
        return error.what();
    }
    // Reached only on acceptance, as a refused file may stop anywhere. In the row with trailing
    // bytes the 5 extra ones must have been read as well.
    EXPECT_EQ(next, bytes.size()) << "an accepted file is read to its end";
    return "";
}

// A row changes one valid file, mostly in a single field, so that the expected message can be
// traced to one rule. Rows that touch several fields do so to reach a later check or to test which
// of two rules wins.
struct HeaderCase {
    const char* name;
    std::function<void(NiftiFile&)> change;
    std::string expected;  // "" = accepted
};

// clang-format off
const HeaderCase kHeaderCases[] = {
    {"Valid", [](NiftiFile&) {}, ""},
    {"BigEndian", [](NiftiFile& f) { f.bigEndian = true; }, ""},
    {"Length351", [](NiftiFile& f) { f.length = 351; }, kTooShort},
    {"OneVoxelIn353Bytes", [](NiftiFile& f) { f.withSize(1, 1, 1).withVoxels(std::vector<uint8_t>{7}); }, ""},
    {"SizeofHdr352", [](NiftiFile& f) { f.sizeofHdr = 352; }, kNotNifti1},
    {"SizeofHdrNifti2", [](NiftiFile& f) { f.sizeofHdr = 540; }, kNotNifti1},
    {"TwoFileMagic", [](NiftiFile& f) { f.magic = {'n', 'i', '1', 0}; }, kNotSingleFile},
    {"MagicWithoutZero", [](NiftiFile& f) { f.magic = {'n', '+', '1', ' '}; }, kNotSingleFile},
    {"Rank2", [](NiftiFile& f) { f.dim[0] = 2; }, kNotThreeDimensional},
    {"Rank8", [](NiftiFile& f) { f.dim[0] = 8; }, kNotThreeDimensional},
    {"Rank4With1Volume", [](NiftiFile& f) { f.dim[0] = 4; f.dim[4] = 1; }, ""},
    {"Rank4With0Volumes", [](NiftiFile& f) { f.dim[0] = 4; f.dim[4] = 0; }, ""},
    {"Rank4With2Volumes", [](NiftiFile& f) { f.dim[0] = 4; f.dim[4] = 2; }, kFourDimensional},
    {"Rank7WithDim7Of3", [](NiftiFile& f) { f.dim[0] = 7; f.dim[7] = 3; }, kFourDimensional},
    {"Dim5BeyondRank", [](NiftiFile& f) { f.dim[5] = 9; }, ""},
    {"Dim1Of2049", [](NiftiFile& f) { f.dim[1] = 2049; }, kBadSize},
    {"Dim3Of0", [](NiftiFile& f) { f.dim[3] = 0; }, kBadSize},
    {"Dim2Negative", [](NiftiFile& f) { f.dim[2] = -3; }, kBadSize},  // 65533 unsigned
    // 64 000 000 voxels pass the limit and only then miss their data.
    {"Limit400Cubed", [](NiftiFile& f) { f.withSize(400, 400, 400); }, kTruncated},
    {"Over400x400x401", [](NiftiFile& f) { f.withSize(400, 400, 401); }, kTooManyVoxels},
    {"Float64", [](NiftiFile& f) { f.datatype = 64; f.bitpix = 64; }, kBadDatatype},
    {"Int8", [](NiftiFile& f) { f.datatype = 256; }, kBadDatatype},
    {"Uint8WithBitpix16", [](NiftiFile& f) { f.bitpix = 16; }, kBadBitpix},
    {"Offset352Point5", [](NiftiFile& f) { f.voxOffset = 352.5f; }, kBadOffset},
    {"Offset348", [](NiftiFile& f) { f.voxOffset = 348; }, kBadOffset},
    {"OffsetNaN", [](NiftiFile& f) { f.voxOffset = kNaN; }, kBadOffset},
    {"OffsetPastEnd", [](NiftiFile& f) { f.voxOffset = 377; f.length = 376; }, kBadOffset},
    {"OffsetAtEnd", [](NiftiFile& f) { f.voxOffset = 376; f.voxels.clear(); }, kTruncated},
    {"Offset360", [](NiftiFile& f) { f.voxOffset = 360; }, ""},
    {"Offset368", [](NiftiFile& f) { f.voxOffset = 368; }, ""},
    {"OneVoxelShort", [](NiftiFile& f) { f.voxels.pop_back(); }, kTruncated},
    {"TrailingBytes", [](NiftiFile& f) { f.voxels.resize(f.voxels.size() + 5); }, ""},
    {"MillimetresAndSeconds", [](NiftiFile& f) { f.xyztUnits = 10; }, ""},
    {"Micrometres", [](NiftiFile& f) { f.xyztUnits = 3; }, kNotMillimetres},
    {"UnitsUnknown", [](NiftiFile& f) { f.xyztUnits = 0; }, kNotMillimetres},
    {"NegativeSpacing", [](NiftiFile& f) { f.pixdim[1] = -1; }, ""},
    {"Spacing99Point9", [](NiftiFile& f) { f.pixdim[3] = 99.9f; }, ""},
    {"Spacing100", [](NiftiFile& f) { f.pixdim[2] = 100; }, kBadSpacing},
    {"SpacingZero", [](NiftiFile& f) { f.pixdim[3] = 0; }, kBadSpacing},
    {"SpacingNaN", [](NiftiFile& f) { f.pixdim[1] = kNaN; }, kBadSpacing},
    {"SlopeInfinite", [](NiftiFile& f) { f.sclSlope = kInfinity; }, kBadScaling},
    {"InterceptNaN", [](NiftiFile& f) { f.sclSlope = 2; f.sclInter = kNaN; }, kBadScaling},
    {"UnusedInterceptNaN", [](NiftiFile& f) { f.sclInter = kNaN; }, ""},
    {"SformAllZero", [](NiftiFile& f) { f.sformCode = 1; }, kDegenerateSform},
    {"SformNaN", [](NiftiFile& f) { f.sformCode = 1; f.srow = {{{1, 0, 0, 0}, {0, 1, 0, kNaN}, {0, 0, 1, 0}}}; }, kBadSform},
    {"SformOverQuaternion", [](NiftiFile& f) { f.sformCode = 1; f.srow = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; f.qformCode = 1; f.quatern = {1, 1, 1}; }, ""},
    {"QuaternionTooLong", [](NiftiFile& f) { f.qformCode = 1; f.quatern = {0.8f, 0.7f, 0}; }, kBadQuaternion},
    {"QuaternionNaN", [](NiftiFile& f) { f.qformCode = 1; f.quatern = {kNaN, 0, 0}; }, kBadQuaternion},
    {"QuaternionJustOverOne", [](NiftiFile& f) { f.qformCode = 1; f.quatern = {1.000004f, 0, 0}; }, ""},
    {"QoffsetInfinite", [](NiftiFile& f) { f.qformCode = 1; f.qoffset = {0, kInfinity, 0}; }, kBadQform},
};
// clang-format on

class NiftiHeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

// Both ways into the reader must give the same message, so a check made in only one of them, or in
// another order, shows up here.
TEST_P(NiftiHeaderChecks, GiveTheirMessage) {
    NiftiFile file = smallVolume();
    GetParam().change(file);
    EXPECT_EQ(outcome(file), GetParam().expected);
    EXPECT_EQ(streamedOutcome(file), GetParam().expected) << "read from a file";
}

// GoogleTest needs names that are unique and made of letters, digits or underscores, hence
// spellings such as Spacing99Point9.
INSTANTIATE_TEST_SUITE_P(Table, NiftiHeaderChecks, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// One voxel of each stored value, read as both byte orders.
struct DatatypeCase {
    const char* name;
    // Rows that set no datatype rely on the uint8 default of NiftiFile.
    std::function<void(NiftiFile&)> fill;
    // The values after conversion to float. 16777217 is 2^24 + 1, which a float cannot hold, so it
    // is expected as 16777216.
    std::vector<float> expected;
};

// clang-format off
const DatatypeCase kDatatypeCases[] = {
    {"Uint8", [](NiftiFile& f) { f.datatype = 2; f.bitpix = 8; f.withVoxels(std::vector<uint8_t>{0, 1, 128, 255}); }, {0, 1, 128, 255}},
    {"Int16", [](NiftiFile& f) { f.datatype = 4; f.bitpix = 16; f.withVoxels(std::vector<int16_t>{-32768, -1, 258, 32767}); }, {-32768, -1, 258, 32767}},
    {"Uint16", [](NiftiFile& f) { f.datatype = 512; f.bitpix = 16; f.withVoxels(std::vector<uint16_t>{0, 1, 258, 65535}); }, {0, 1, 258, 65535}},
    {"Int32", [](NiftiFile& f) { f.datatype = 8; f.bitpix = 32; f.withVoxels(std::vector<int32_t>{-70000, 0, 16777217, 66051}); }, {-70000, 0, 16777216, 66051}},
    {"Float32", [](NiftiFile& f) { f.datatype = 16; f.bitpix = 32; f.withVoxels(std::vector<float>{-2.5f, 1e-3f, 3e30f, 0}); }, {-2.5f, 1e-3f, 3e30f, 0}},
    {"Float32NotFiniteIsZero", [](NiftiFile& f) { f.datatype = 16; f.bitpix = 32; f.withVoxels(std::vector<float>{kNaN, kInfinity, -kInfinity, 4}); }, {0, 0, 0, 4}},
    {"ScaledTen", [](NiftiFile& f) { f.sclSlope = 2; f.sclInter = -5; f.withVoxels(std::vector<uint8_t>{10, 0, 1, 2}); }, {15, -5, -3, -1}},
    {"SlopeZeroIgnoresIntercept", [](NiftiFile& f) { f.sclSlope = 0; f.sclInter = 1000; f.withVoxels(std::vector<uint8_t>{10, 0, 1, 2}); }, {10, 0, 1, 2}},
    {"ScaledOverflowIsZero", [](NiftiFile& f) { f.datatype = 16; f.bitpix = 32; f.sclSlope = 1e30f; f.withVoxels(std::vector<float>{1e10f, 1, -1, 0}); }, {0, 1e30f, -1e30f, 0}},
};
// clang-format on

class NiftiDatatypes : public ::testing::TestWithParam<DatatypeCase> {};

// Values such as 258, bytes 1 and 2, expose a missed swap, which would give 513. Symmetric
// patterns such as 0 or -1 would look right either way.
TEST_P(NiftiDatatypes, ReadTheSameValuesInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        NiftiFile file;
        file.withSize(2, 2, 1);
        file.bigEndian = bigEndian;
        GetParam().fill(file);
        const NiftiVolume volume = NiftiVolume::fromData(niftiBytes(file));
        // Stops here on a null pointer, which the next line would dereference.
        ASSERT_TRUE(volume.values);
        EXPECT_EQ(*volume.values, GetParam().expected);
        // The range covers the scaled values, not the stored ones: for ScaledTen, stored 0 to 10
        // with slope 2 and intercept -5 gives -5 to 15.
        const auto [low, high] = std::minmax_element(GetParam().expected.begin(), GetParam().expected.end());
        EXPECT_EQ(volume.range, (NiftiVolume::Range{*low, *high}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NiftiDatatypes, ::testing::ValuesIn(kDatatypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NiftiVolume, KeepsSizesSpacingAndFileOrder) {
    NiftiFile file = smallVolume();
    // Element 0 is the sign factor of the qform and not a spacing. The spacings are elements 1 to
    // 3, and the -0.5 must come back as 0.5.
    file.pixdim = {1, -0.5f, 2, 3.25f, 0, 0, 0, 0};
    const NiftiVolume volume = NiftiVolume::fromData(niftiBytes(file));
    EXPECT_EQ(volume.dimensions, (std::array<int, 3>{4, 3, 2}));
    EXPECT_EQ(volume.spacing, (std::array<float, 3>{0.5f, 2, 3.25f}));
    // Voxel (i, j, k) at i + 4 × (j + 3 × k).
    EXPECT_EQ(volume.values->at(3 + 4 * (2 + 3 * 1)), 23);
    // Without a qform or sform code there is no matrix at all, rather than one made up from the
    // spacings.
    EXPECT_FALSE(volume.affine);
}

// With b = c = d = 0 the rotation is the identity, so the diagonal holds the spacings and the last
// column the offsets. A negative factor in pixdim[0] flips only the third column, turning 3 into
// -3.
TEST(NiftiVolume, IdentityQuaternionGivesTheSpacingsAndOffsets) {
    for (const float qfac : {1.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(qfac);
        NiftiFile file = smallVolume();
        file.qformCode = 1;
        file.pixdim = {qfac, 0.5f, 2, 3, 0, 0, 0, 0};
        file.qoffset = {10, -20, 30.5f};
        const NiftiVolume volume = NiftiVolume::fromData(niftiBytes(file));
        const float z = qfac < 0 ? -3 : 3;  // 0 counts as positive
        ASSERT_TRUE(volume.affine);
        EXPECT_EQ(*volume.affine, (std::array<float, 16>{0.5f, 0, 0, 10, 0, 2, 0, -20, 0, 0, z, 30.5f, 0, 0, 0, 1}));
    }
}

TEST(NiftiVolume, QuaternionTurnsTheAxes) {
    // b = 1: half a turn about x, so J and K point backwards.
    NiftiFile file = smallVolume();
    // The other tests use code 1; code 2 must lead to a matrix as well.
    file.qformCode = 2;
    file.quatern = {1, 0, 0};
    file.pixdim = {1, 1, 2, 3, 0, 0, 0, 0};
    const NiftiVolume volume = NiftiVolume::fromData(niftiBytes(file));
    ASSERT_TRUE(volume.affine);
    // With b = 1 the remaining part a is 0 and the rotation is diag(1, -1, -1), which the spacings
    // 1, 2, 3 turn into 1, -2, -3. A zero that comes out as -0 still compares equal.
    EXPECT_EQ(*volume.affine, (std::array<float, 16>{1, 0, 0, 0, 0, -2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 1}));
}

TEST(NiftiVolume, SformWinsOverADisagreeingQform) {
    NiftiFile file = smallVolume();
    file.qformCode = 1;
    file.qoffset = {1, 2, 3};
    file.sformCode = 4;
    file.srow = {{{0, 0, 2, -7}, {-1, 0, 0, 8}, {0, 3, 0, 9}}};
    const std::array<float, 16> sform{0, 0, 2, -7, -1, 0, 0, 8, 0, 3, 0, 9, 0, 0, 0, 1};
    EXPECT_EQ(NiftiVolume::fromData(niftiBytes(file)).affine, sform);
    // Only the code is cleared while the rows stay in the file, so it is the code that decides.
    // The qform then applies, with its identity rotation and the offsets 1, 2, 3.
    file.sformCode = 0;
    EXPECT_EQ(NiftiVolume::fromData(niftiBytes(file)).affine,
              (std::array<float, 16>{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}));
}

}  // namespace

}  // namespace varnholt
