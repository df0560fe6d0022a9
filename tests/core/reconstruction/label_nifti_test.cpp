// NIfTI-1 label files read against a series volume: files written by nibabel with their
// axes permuted and reversed land voxel for voxel on the series; files built byte by byte
// break one rule each and get its message.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "label_volumes.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/nifti_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

// The tests compare these texts whole with what DICOMError::what() returns, so rewording a message
// in the reader means changing it here too. One text can stand for several checks, and the case
// names in the tables tell them apart.
const std::string kBadLength = "Нужен файл .nii от 352 байт до 512 МиБ.";
const std::string kBadSignature = "Нужен несжатый файл NIfTI-1 (.nii) с сигнатурой n+1.";
// Compared without regard to axis order: a 3 × 4 × 2 file against a 4 × 3 × 2 series gets past
// this check and is refused by its matrices instead, while 4 × 3 × 3 is refused here.
const std::string kBadShape = "Нужна одна трёхмерная маска с размерами сетки выбранной серии DICOM.";
// Covers the intent code as well as slope and intercept: intent 1002 is read, 1001 is refused with
// this text.
const std::string kScaled = "Ожидается маска меток без масштабирования значений.";
const std::string kBadDatatype = "Неподдерживаемый тип данных NIfTI для маски.";
const std::string kBadLayout = "Проверьте длину файла, bitpix и vox_offset. Нужен NIfTI-1 без расширений.";
// Shared by the checks of the length unit, of the three spacings, which must be above zero, and of
// the matrix codes. A code of 0 leaves that matrix out, and at least one must remain with code 1.
const std::string kUnitsAndCodes = "Нужны миллиметры и координаты сканера в qform или sform (код 1).";
const std::string kBadQuaternion = "Некорректный кватернион или знак qfac в NIfTI.";
const std::string kDisagreement = "Матрицы qform и sform задают разные положения маски.";
const std::string kNotOneToOne = "Геометрия маски не совпадает с серией DICOM один к одному.";
const std::string kBadValue = "В маске допустимы только целые значения 0…255. Ноль обозначает фон.";
const std::string kOnlyBackground = "В маске только фон. Ожидаются метки 1…255.";

// Serves both as a scale slope and as a voxel value. NaN compares unequal to everything, itself
// included, so a check written as "differs from" catches it where "less than" or "greater than"
// would not.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Labels 0 … 10 spread so that no permutation or reversal of the axes keeps them.
std::vector<uint8_t> seriesMask(const DICOMVolume& volume) {
    std::vector<uint8_t> mask(voxelCount(volume));
    // Modulo 11 the label grows by 4 per column. In the 6 × 5 × 4 volume it grows by 2 per row (6
    // × 37 = 222) and by 10 per slice (30 × 37 = 1110), so steps along different axes never look
    // alike. The first voxels hold 5, 9, 2.
    for (size_t v = 0; v < mask.size(); ++v) mask[v] = static_cast<uint8_t>((v * 37 + 5) % 11);
    return mask;
}

std::vector<uint8_t> maskOf(std::span<const uint8_t> file, const DICOMVolume& volume) {
    // Throws when the file is refused, so callers ask refusal() first or expect a readable file.
    // An exception that escapes fails the test without showing which message was due.
    return *MRISegmentation::fromNIfTI(file, volume).mask;
}

// Turns the outcome into a string: the message of a refusal, or "" when the file was read. That
// lets tables keep one expected text for both outcomes. Only DICOMError is caught; another
// exception passes through and fails the test.
std::string refusal(std::span<const uint8_t> file, const DICOMVolume& volume) {
    try {
        MRISegmentation::fromNIfTI(file, volume);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

/// The file read in two pieces as the mask file reader reads it: its header apart, and
/// the buffer of the rest handed over.
std::optional<std::vector<uint8_t>> maskOfPieces(std::span<const uint8_t> file, const DICOMVolume& volume,
                                                 std::string& refused) {
    // span::first needs a count within the span, so a file shorter than the head becomes all head
    // and leaves an empty rest.
    const std::span<const uint8_t> head = file.first(std::min(file.size(), MRISegmentation::kNIfTIHeadBytes));
    // The reader takes this buffer over by move, so it has to be an owned copy rather than a view
    // into the caller's bytes.
    std::vector<uint8_t> rest(file.begin() + static_cast<std::ptrdiff_t>(head.size()), file.end());
    try {
        return *MRISegmentation::fromNIfTI(head, std::move(rest), volume).mask;
    } catch (const DICOMError& error) {
        refused = error.what();
    }
    // Reached only after a refusal, when `refused` already holds the message. After a successful
    // read `refused` keeps what the caller put in it.
    return std::nullopt;
}

/// The pieces give what the whole file gives: the same mask or the same refusal.
void expectPiecesReadAsTheWhole(std::span<const uint8_t> file, const DICOMVolume& volume) {
    std::string refused;
    const std::optional<std::vector<uint8_t>> pieces = maskOfPieces(file, volume, refused);
    // Compared first, since it also catches one way reading a file that the other refuses. The
    // masks are compared only when the pieces were read, because maskOf() would throw on a refused
    // file.
    EXPECT_EQ(refused, refusal(file, volume));
    if (pieces) {
        EXPECT_EQ(*pieces, maskOf(file, volume));
    }
}

// ---- Files written by nibabel ----

struct NibabelCase {
    // Also the name of the written file, read back as name + ".nii". It travels in a
    // colon-separated argument inside single quotes, so it must hold neither character.
    const char* name;
    // With "201", file axis 0 follows the series slices, axis 1 the columns and axis 2 the rows,
    // so a 6 × 5 × 4 series is stored as 4 × 6 × 5.
    const char* permutation;  // file axis n runs along series axis permutation[n]
    const char* flips;        // … backwards where 1
    const char* dtype;        // numpy type, "<" / ">" for the byte order
    // One digit per matrix: "01" leaves the qform out and "10" the sform, so each matrix is also
    // tried as the only source of the position.
    const char* codes;        // qform_code, sform_code
};

// clang-format off
const NibabelCase kObliqueCases[] = {
    {"SameAxes", "012", "000", "u1", "11"},
    {"Permuted", "201", "000", "<i2", "11"},
    {"FirstAxisReversed", "012", "100", "<f4", "11"},
    {"PermutedAndReversedSformOnly", "120", "101", "<f8", "01"},
    {"QformOnlyBigEndian", "210", "010", ">u2", "10"},
    {"AllReversedSigned8", "021", "111", "i1", "11"},
    {"Unsigned32BigEndian", "102", "001", ">u4", "11"},
    {"Signed64SformOnly", "012", "110", "<i8", "01"},
    {"Unsigned64QformOnly", "201", "011", ">u8", "10"},
    {"Float32BigEndian", "120", "000", ">f4", "11"},
};
// Columns and rows of the same size: only the directions tell the file axes apart.
const NibabelCase kSquareCases[] = {
    {"SwappedEqualSizes", "102", "000", "u1", "11"},
    {"SwappedEqualSizesReversed", "102", "110", "<i2", "11"},
};
// clang-format on

/// Writes every case with tools/test-images/make_label_nifti.py into the folder.
void writeWithNibabel(const TestFolder& folder, const DICOMVolume& volume, const std::vector<uint8_t>& mask,
                      std::span<const NibabelCase> cases) {
    {
        // The inner block closes the stream, which flushes the mask to disk before the script is
        // started to read it.
        std::ofstream out(folder / "mask.u8", std::ios::binary);
        out.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
    }
    // fmt writes the shortest decimal text that reads back to the same number, so the script gets
    // the volume's geometry without rounding. That matters because the reader compares the
    // matrices with the series closely.
    const auto v = [](DICOMVector p) { return fmt::format("{} {} {}", p.x, p.y, p.z); };
    // Single quotes keep each path, and the whole list of sizes, origin and steps, as one
    // argument. The order inside that list is the order in which the script receives them.
    std::string command = fmt::format(
        "/usr/bin/python3 '{}/test-images/make_label_nifti.py' '{}' '{} {} {} {} {} {} {}' '{}'", VARNHOLT_TOOLS_DIR,
        (folder / "mask.u8").string(), volume.dimensions[0], volume.dimensions[1], volume.dimensions[2],
        v(volume.origin), v(volume.xStep), v(volume.yStep), v(volume.zStep), folder.path().string());
    // The cases are appended to a single command, so Python and nibabel start once for the whole
    // table.
    for (const NibabelCase& c : cases)
        command += fmt::format(" '{}:{}:{}:{}:{}'", c.name, c.permutation, c.flips, c.dtype, c.codes);
    // A fatal assertion leaves only this helper, and the caller runs on, so the caller has to
    // check the files it reads for itself.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The mask goes out through nibabel with its axes shuffled and must come back in series order. The
// expected value is therefore the original mask for every case, whatever its permutation, flips or
// number type.
void expectEveryCaseLandsOnTheSeries(const DICOMVolume& volume, std::span<const NibabelCase> cases) {
    TestFolder folder(currentTestName());
    const std::vector<uint8_t> mask = seriesMask(volume);
    writeWithNibabel(folder, volume, mask, cases);
    for (const NibabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = readBytes(folder / (std::string(c.name) + ".nii"));
        const std::vector<uint8_t> file(text.begin(), text.end());
        ASSERT_FALSE(file.empty());
        // Asked before maskOf() so that a refused file reports its message and the loop goes on to
        // the next case, instead of an exception ending the test.
        EXPECT_EQ(refusal(file, volume), "");
        if (refusal(file, volume).empty()) EXPECT_EQ(maskOf(file, volume), mask);
        expectPiecesReadAsTheWhole(file, volume);
    }
}

TEST(LabelNIfTIFromNibabel, PermutedAndReversedAxesLandOnTheirSeriesVoxels) {
    expectEveryCaseLandsOnTheSeries(obliqueVolume(), kObliqueCases);
}

// In a 6 × 6 × 3 volume with 1 × 1 mm pixels, matching the axes by size or spacing would accept a
// transposed mask. Only the matrix tells columns from rows here.
TEST(LabelNIfTIFromNibabel, EqualSizesAreToldApartByDirection) {
    expectEveryCaseLandsOnTheSeries(axialVolume(6, 6, 3), kSquareCases);
}

TEST(LabelNIfTIFromNibabel, AnotherSeriesGridIsRefused) {
    TestFolder folder(currentTestName());
    const DICOMVolume volume = obliqueVolume();
    // Only the first two cases are written, and "Permuted" is the one used below. Inserting a case
    // ahead of it in the table would leave its file unwritten.
    writeWithNibabel(folder, volume, seriesMask(volume), std::span(kObliqueCases, 2));
    const std::string text = readBytes(folder / "Permuted.nii");
    const std::vector<uint8_t> file(text.begin(), text.end());
    // The same sizes, turned the other way round the z axis.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    // Turned by −30° where the file's series is turned by +30°. Sizes, spacings and origin are
    // equal, so nothing but the directions can cause the refusal.
    const DICOMVolume turned = stackVolume(6, 5, 4, {c, -s, 0}, {s, c, 0}, 0.75, 0.5, volume.origin, {0, 0, 2.5});
    EXPECT_EQ(refusal(file, turned), kNotOneToOne);
    EXPECT_EQ(refusal(file, axialVolume(6, 5, 4)), kNotOneToOne);
    // The file's sizes are 4, 6 and 5, which no reordering turns into 6, 5 and 5, so the shape is
    // refused before the geometry is looked at.
    EXPECT_EQ(refusal(file, axialVolume(6, 5, 5)), kBadShape);
}

TEST(LabelNIfTIFromNibabel, NibabelsOwnFilesAreRefused) {
    const DICOMVolume volume = axialVolume(33, 41, 25);
    const std::string anatomy = readBytes(nibabelTestFile("anatomical.nii"));
    const std::string pairHeader = readBytes(nibabelTestFile("nifti1.hdr"));
    // The sizes of the series, but its matrices carry code 2 (aligned), not 1 (scanner).
    EXPECT_EQ(refusal(std::vector<uint8_t>(anatomy.begin(), anatomy.end()), volume), kUnitsAndCodes);
    EXPECT_EQ(refusal(std::vector<uint8_t>(pairHeader.begin(), pairHeader.end()), volume), kBadSignature);
}

// ---- Files built byte by byte, one rule broken at a time ----

/// The label file of axialVolume(4, 3, 2) with both matrices, uint8, holding v % 4.
NiftiFile axialFile() {
    NiftiFile file;
    file.withSize(4, 3, 2);
    // Element 0 is qfac, the sign of the third axis in the qform, and elements 1 to 3 are the
    // spacings of 1, 1 and 2 mm.
    file.pixdim = {1, 1, 1, 2, 0, 0, 0, 0};
    file.sformCode = 1;
    // NIfTI matrices are in RAS and the series in LPS, so x and y change sign. Voxel (3, 2, 1)
    // gives RAS (7, −22, 7), which is LPS (−7, 22, 7), the same as (−10 + 3, 20 + 2, 5 + 2) in the
    // series.
    file.srow = {{{-1, 0, 0, 10}, {0, -1, 0, -20}, {0, 0, 2, 5}}};
    file.qformCode = 1;
    // The file stores only b, c and d, and the first part follows as √(1 − b² − c² − d²), here 0.
    // With 0.1 for c the squares add up to 1.01 and no real root is left, which is the
    // "QuaternionTooLong" case.
    file.quatern = {0, 0, 1};  // half a turn about z: LPS x and y are RAS −x and −y
    file.qoffset = {10, -20, 5};
    std::vector<uint8_t> labels(24);
    for (size_t v = 0; v < labels.size(); ++v) labels[v] = static_cast<uint8_t>(v % 4);
    file.withVoxels(labels);
    return file;
}

// Must follow the same formula as axialFile(). With four columns v % 4 is the column number, so
// each row reads 0 1 2 3 and background is present beside real labels.
std::vector<uint8_t> axialLabels() {
    std::vector<uint8_t> labels(24);
    for (size_t v = 0; v < labels.size(); ++v) labels[v] = static_cast<uint8_t>(v % 4);
    return labels;
}

struct FileCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits only.
    const char* name;
    // Edits a fresh axialFile() before it is turned into bytes. For the voxel offset, 368 = 23 ×
    // 16 is read, 360 is no multiple of 16 and is refused, and 336 = 21 × 16 is refused for
    // starting before byte 352.
    std::function<void(NiftiFile&)> change;
    std::string expected;  // "" = read, giving axialLabels()
};

// clang-format off
const FileCase kFileCases[] = {
    {"Valid", [](NiftiFile&) {}, ""},
    {"BigEndianTwin", [](NiftiFile& f) { f.bigEndian = true; }, ""},
    {"Length351", [](NiftiFile& f) { f.length = 351; }, kBadLength},
    {"Length352", [](NiftiFile& f) { f.length = 352; }, kBadLayout},
    {"SizeofHdrNifti2", [](NiftiFile& f) { f.sizeofHdr = 540; }, kBadSignature},
    {"TwoFileMagic", [](NiftiFile& f) { f.magic = {'n', 'i', '1', 0}; }, kBadSignature},
    {"Rank4", [](NiftiFile& f) { f.dim[0] = 4; }, kBadShape},
    {"FourthDimension2", [](NiftiFile& f) { f.dim[4] = 2; }, kBadShape},
    {"SeventhDimension0", [](NiftiFile& f) { f.dim[7] = 0; }, ""},
    {"OtherSizes", [](NiftiFile& f) { f.withSize(4, 3, 3); }, kBadShape},
    {"SizesInAnotherOrderNeedAMatrixToMatch", [](NiftiFile& f) { f.withSize(3, 4, 2); }, kNotOneToOne},
    {"LabelIntent", [](NiftiFile& f) { f.intentCode = 1002; }, ""},
    {"OtherIntent", [](NiftiFile& f) { f.intentCode = 1001; }, kScaled},
    {"SlopeOne", [](NiftiFile& f) { f.sclSlope = 1; }, ""},
    {"SlopeTwo", [](NiftiFile& f) { f.sclSlope = 2; }, kScaled},
    {"SlopeNaN", [](NiftiFile& f) { f.sclSlope = kNaN; }, kScaled},
    {"InterceptMinusZero", [](NiftiFile& f) { f.sclInter = -0.0f; }, ""},
    {"InterceptOne", [](NiftiFile& f) { f.sclInter = 1; }, kScaled},
    {"Rgb24", [](NiftiFile& f) { f.datatype = 128; f.bitpix = 24; }, kBadDatatype},
    {"Float128", [](NiftiFile& f) { f.datatype = 1536; f.bitpix = 128; }, kBadDatatype},
    {"Bitpix16", [](NiftiFile& f) { f.bitpix = 16; }, kBadLayout},
    {"Offset368", [](NiftiFile& f) { f.voxOffset = 368; }, ""},
    {"Offset360", [](NiftiFile& f) { f.voxOffset = 360; }, kBadLayout},
    {"Offset352Point5", [](NiftiFile& f) { f.voxOffset = 352.5f; }, kBadLayout},
    {"Offset336", [](NiftiFile& f) { f.voxOffset = 336; }, kBadLayout},
    {"Extension", [](NiftiFile& f) { f.extension = {1, 0, 0, 0}; }, kBadLayout},
    {"TrailingByte", [](NiftiFile& f) { f.voxels.push_back(0); }, kBadLayout},
    {"MissingByte", [](NiftiFile& f) { f.voxels.pop_back(); }, kBadLayout},
    {"Metres", [](NiftiFile& f) { f.xyztUnits = 1; }, kUnitsAndCodes},
    {"MillimetresAndSeconds", [](NiftiFile& f) { f.xyztUnits = 2 | 8; }, ""},
    {"UnknownUnitBits", [](NiftiFile& f) { f.xyztUnits = 2 | 64; }, kUnitsAndCodes},
    {"SpacingZero", [](NiftiFile& f) { f.pixdim[2] = 0; }, kUnitsAndCodes},
    {"SpacingNegative", [](NiftiFile& f) { f.pixdim[3] = -2; }, kUnitsAndCodes},
    {"NeitherMatrix", [](NiftiFile& f) { f.qformCode = 0; f.sformCode = 0; }, kUnitsAndCodes},
    {"AlignedSformCode", [](NiftiFile& f) { f.sformCode = 2; }, kUnitsAndCodes},
    {"SformOnly", [](NiftiFile& f) { f.qformCode = 0; f.quatern = {0.9f, 0.9f, 0.9f}; }, ""},
    {"QformOnly", [](NiftiFile& f) { f.sformCode = 0; f.srow = {}; }, ""},
    {"QfacZero", [](NiftiFile& f) { f.pixdim[0] = 0; }, kBadQuaternion},
    {"QfacZeroWithoutQform", [](NiftiFile& f) { f.qformCode = 0; f.pixdim[0] = 0; }, ""},
    {"QuaternionTooLong", [](NiftiFile& f) { f.quatern = {0, 0.1f, 1}; }, kBadQuaternion},
    {"QformShifted", [](NiftiFile& f) { f.qoffset[0] += 0.01f; }, kDisagreement},
    {"QformReversedThirdAxis", [](NiftiFile& f) { f.pixdim[0] = -1; }, kDisagreement},
    {"SformShifted", [](NiftiFile& f) { f.qformCode = 0; f.srow[1][3] += 0.01f; }, kNotOneToOne},
    {"SpacingOffByTwoIn100000", [](NiftiFile& f) { f.qformCode = 0; f.pixdim[3] = 2.00004f; }, kNotOneToOne},
    {"SpacingOffByHalfIn100000", [](NiftiFile& f) { f.qformCode = 0; f.pixdim[3] = 2.00001f; }, ""},
    {"StepTurnedSlightly", [](NiftiFile& f) { f.qformCode = 0; f.srow[1][0] = 0.001f; }, kNotOneToOne},
    // The two matrices agree at the corners (0.0002 mm apart), but the qform's first
    // axis is longer than the series step by 5 parts in 100 000.
    {"QformAxisOffTheSeriesWithinTheCorners", [](NiftiFile& f) { f.pixdim[1] = 1.00005f; }, kNotOneToOne},
};
// clang-format on

class LabelNIfTIChecks : public ::testing::TestWithParam<FileCase> {};

// The spacing cases bracket the tolerance: 2.00001 against 2 mm is off by 5 parts in a million and
// is read, 2.00004 is off by 20 and is refused. Cases that set a matrix code to 0 leave a single
// matrix, so two disagreeing matrices cannot be what is reported.
TEST_P(LabelNIfTIChecks, GiveTheirMessage) {
    const DICOMVolume volume = axialVolume(4, 3, 2);
    NiftiFile file = axialFile();
    GetParam().change(file);
    const std::vector<uint8_t> bytes = niftiBytes(file);
    EXPECT_EQ(refusal(bytes, volume), GetParam().expected);
    if (GetParam().expected.empty()) EXPECT_EQ(maskOf(bytes, volume), axialLabels());
    // Run for refused files too, so header faults, wrong lengths and bad layouts must give the
    // same message through both entry points.
    expectPiecesReadAsTheWhole(bytes, volume);
}

TEST(LabelNIfTI, PaddingBeforeTheVoxelsReadsTheSameInPieces) {
    // Planes of 12 voxels behind 16 to 1024 bytes of padding, and planes of 25 600 voxels
    // behind 16: the voxels move forwards within the buffer of the rest.
    const DICOMVolume small = axialVolume(4, 3, 2), large = axialVolume(160, 160, 3);
    // Less the 352 bytes in front, the padding is 16, 32 and 1024 bytes. It is longer than a plane
    // of 12 voxels in each case, and at 1024 longer than all 24 voxels together.
    for (const float offset : {368.0f, 384.0f, 1376.0f}) {
        SCOPED_TRACE(offset);
        NiftiFile file = axialFile();
        file.voxOffset = offset;
        const std::vector<uint8_t> bytes = niftiBytes(file);
        std::string refused;
        // A refusal gives an empty optional, which fails the comparison and prints the reason the
        // reader gave.
        EXPECT_EQ(maskOfPieces(bytes, small, refused), std::optional(axialLabels())) << refused;
    }
    NiftiFile file = axialFile();
    // The matrices can stay as they are, since axialVolume() uses the same origin and steps for
    // any size. A plane now takes 25 600 bytes, so shifting it by 16 makes its old and new places
    // overlap.
    file.withSize(160, 160, 3);
    std::vector<uint8_t> labels(160 * 160 * 3);
    // A copy displaced by 16 bytes would change each label by 112 % 13 = 8, so a wrong or
    // self-overwriting move cannot go unnoticed.
    for (size_t v = 0; v < labels.size(); ++v) labels[v] = static_cast<uint8_t>((v * 7) % 13);
    file.withVoxels(labels);
    file.voxOffset = 368;
    const std::vector<uint8_t> bytes = niftiBytes(file);
    std::string refused;
    EXPECT_EQ(maskOfPieces(bytes, large, refused), std::optional(labels)) << refused;
}

INSTANTIATE_TEST_SUITE_P(Table, LabelNIfTIChecks, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// The value stored in every voxel, and the label it must give or the refusal.
struct ValueCase {
    const char* name;
    std::function<void(NiftiFile&)> store;
    // Empty when the value must be refused; `refusal` is looked at only then.
    std::optional<uint8_t> label;
    // The default suits values that are no whole number from 0 to 255. Minus zero names another
    // text: it equals 0, so it is a valid value, but it leaves a mask of nothing but background.
    std::string refusal = kBadValue;
};

// Builds the change that fills the 24 voxels with one value. The bit count follows from T, but the
// datatype code is passed by hand and must be the NIfTI code of the same type, for example 4 with
// int16_t.
template <typename T>
std::function<void(NiftiFile&)> every(int16_t datatype, T value) {
    // Captured by value, because the function is kept in the table and runs long after this call
    // has returned.
    return [=](NiftiFile& f) {
        f.datatype = datatype;
        f.bitpix = static_cast<int16_t>(8 * sizeof(T));
        f.withVoxels(std::vector<T>(24, value));
    };
}

// clang-format off
const ValueCase kValueCases[] = {
    {"Float3", every<float>(16, 3.0f), 3},
    {"FloatMinusZero", every<float>(16, -0.0f), std::nullopt, kOnlyBackground},
    {"Float255", every<float>(16, 255.0f), 255},
    {"Float3Point5", every<float>(16, 3.5f), std::nullopt},
    {"FloatMinus1", every<float>(16, -1.0f), std::nullopt},
    {"Float256", every<float>(16, 256.0f), std::nullopt},
    {"FloatNaN", every<float>(16, kNaN), std::nullopt},
    {"Double7", every<double>(64, 7.0), 7},
    {"Double7Point001", every<double>(64, 7.001), std::nullopt},
    {"Signed8Of127", every<int8_t>(256, 127), 127},
    {"Signed8Minus1", every<int8_t>(256, -1), std::nullopt},
    {"Signed16Minus1", every<int16_t>(4, -1), std::nullopt},
    {"Signed16Of255", every<int16_t>(4, 255), 255},
    {"Unsigned16Of256", every<uint16_t>(512, 256), std::nullopt},
    {"Signed32Minus1", every<int32_t>(8, -1), std::nullopt},
    {"Unsigned32Of9", every<uint32_t>(768, 9), 9},
    {"Signed64Minus1", every<int64_t>(1024, -1), std::nullopt},
    {"Unsigned64Huge", every<uint64_t>(1280, uint64_t{1} << 40), std::nullopt},
    {"Unsigned64Of200", every<uint64_t>(1280, 200), 200},
};
// clang-format on

class LabelNIfTIValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LabelNIfTIValues, AreWholeLabelsInBothByteOrders) {
    const DICOMVolume volume = axialVolume(4, 3, 2);
    // Reading the wrong byte order can hide a bad value or spoil a good one: 256 as uint16 is
    // 0x0100 and would pass as 1 when swapped, while 255 as int16 would turn into −256.
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        NiftiFile file = axialFile();
        file.bigEndian = bigEndian;
        GetParam().store(file);
        const std::vector<uint8_t> bytes = niftiBytes(file);
        if (GetParam().label) {
            EXPECT_EQ(maskOf(bytes, volume), std::vector<uint8_t>(24, *GetParam().label));
        } else {
            EXPECT_EQ(refusal(bytes, volume), GetParam().refusal);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LabelNIfTIValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LabelNIfTI, FileOver512MiBIsRefusedBeforeItIsRead) {
    // One byte more than 512 MiB (536 870 912), the smallest length over the limit.
    constexpr size_t kLength = 536'870'913;
    // Untouched anonymous pages: the length alone decides.
    void* pages = ::mmap(nullptr, kLength, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer. The fatal assertion keeps
    // the span below from being built on it.
    ASSERT_NE(pages, MAP_FAILED);
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(pages), kLength);
    // The mapped bytes would read as zeros and so carry no signature. Getting the length message
    // shows that the length is checked first.
    EXPECT_EQ(refusal(file, axialVolume(4, 3, 2)), kBadLength);
    ::munmap(pages, kLength);
}

TEST(LabelNIfTI, StopsWhenCancelled) {
    std::stop_source stop;
    // Requested before the call, so the outcome does not depend on timing. The file is valid and
    // has just 24 voxels, so the reader has to look at the token even for a tiny mask.
    stop.request_stop();
    const std::vector<uint8_t> bytes = niftiBytes(axialFile());
    EXPECT_THROW(MRISegmentation::fromNIfTI(bytes, axialVolume(4, 3, 2), stop.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
