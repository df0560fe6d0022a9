// The NIfTI-1 reader reading a file front to back (NiftiVolume::fromFile, and the import's
// readImportedVolume on a file on disk), whose stored values land in the storage of the
// scaled ones and are swapped and scaled there, run after run: every datatype in both
// byte orders, with and without scaling, on a volume that spans several runs and ends in
// a part group of lanes, gives bit for bit the values and the range of the reader on the
// bytes in memory, and those follow the scaling rule value by value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "lesson/lesson_volume.h"
#include "nifti/nifti_volume.h"
#include "nifti/volume_error.h"
#include "support/nifti_writer.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

// 135 675 voxels: two whole runs of 65 536 values, a part run, and 3 voxels past the last
// whole group of four.
constexpr int kI = 67, kJ = 45, kK = 45;
constexpr size_t kCount = size_t{kI} * kJ * kK;

/// Stored values that reach both ends of the type and, for float32, values that are not
/// finite, a negative zero and values that overflow when scaled.
template <typename T>
std::vector<T> storedValues() {
    std::vector<T> values(kCount);
    std::uint32_t state = 12345;
    for (size_t n = 0; n < kCount; ++n) {
        state = state * 1664525u + 1013904223u;
        if constexpr (std::is_same_v<T, float>) {
            constexpr float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(), -0.0f, 3e38f, -3e38f};
            values[n] = n % 97 < 6 ? kSpecial[n % 97] : static_cast<float>(static_cast<std::int32_t>(state)) / 7.0f;
        } else {
            values[n] = n < 2 ? (n == 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max())
                              : static_cast<T>(state >> 7);
        }
    }
    return values;
}

/// The scaling rule one value at a time: intercept + slope × value in float, 0 where that
/// is not finite.
template <typename T>
std::vector<float> scaledOneByOne(const std::vector<T>& stored, float slope, float intercept) {
    std::vector<float> values;
    for (const T value : stored) {
        const float scaled = intercept + slope * static_cast<float>(value);
        values.push_back(std::isfinite(scaled) ? scaled : 0);
    }
    return values;
}

struct ReadCase {
    const char* name;
    std::int16_t datatype;
    float slope, intercept;
    std::vector<std::uint8_t> stored;  // little-endian
    std::vector<float> expected;
};

template <typename T>
ReadCase readCase(const char* name, std::int16_t datatype, float slope = 0, float intercept = 0) {
    const std::vector<T> stored = storedValues<T>();
    ReadCase c{name, datatype, slope, intercept, {}, {}};
    c.stored.resize(stored.size() * sizeof(T));
    std::memcpy(c.stored.data(), stored.data(), c.stored.size());
    c.expected = slope == 0 ? scaledOneByOne(stored, 1, 0) : scaledOneByOne(stored, slope, intercept);
    return c;
}

const ReadCase kReadCases[] = {
    readCase<std::uint8_t>("Uint8", 2),
    readCase<std::uint8_t>("Uint8Scaled", 2, 0.5f, -3),
    readCase<std::int16_t>("Int16", 4),
    readCase<std::int16_t>("Int16Scaled", 4, 2.5f, 1000),
    readCase<std::uint16_t>("Uint16", 512),
    readCase<std::uint16_t>("Uint16Scaled", 512, -1e-3f, 7),
    readCase<std::int32_t>("Int32", 8),
    readCase<std::int32_t>("Int32Scaled", 8, 1e30f, 0),
    readCase<float>("Float32", 16),
    readCase<float>("Float32Scaled", 16, 3, -0.25f),
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

NiftiFile fileOf(const ReadCase& c, bool bigEndian) {
    NiftiFile file;
    file.withSize(kI, kJ, kK);
    file.bigEndian = bigEndian;
    file.datatype = c.datatype;
    file.bitpix = static_cast<std::int16_t>(8 * c.stored.size() / kCount);
    file.voxelSize = static_cast<int>(c.stored.size() / kCount);
    file.voxels = c.stored;
    file.voxOffset = 400;  // an extension's worth of bytes to pass over first
    file.sclSlope = c.slope;
    file.sclInter = c.intercept;
    return file;
}

/// Reads `bytes` front to back in the pieces asked for, counting what was read.
struct MemoryFile {
    const std::vector<std::uint8_t>& bytes;
    size_t next = 0;

    NiftiVolume read() {
        return NiftiVolume::fromFile(bytes.size(), [this](std::span<std::uint8_t> into) {
            if (into.size() > bytes.size() - next) throw std::runtime_error("read past the end");
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(next), into.size(), into.begin());
            next += into.size();
        });
    }
};

std::vector<std::uint32_t> bitsOf(const std::vector<float>& values) {
    std::vector<std::uint32_t> bits(values.size());
    std::transform(values.begin(), values.end(), bits.begin(), [](float v) { return std::bit_cast<std::uint32_t>(v); });
    return bits;
}

void expectSameVolume(const NiftiVolume& read, const NiftiVolume& reference) {
    ASSERT_TRUE(read.values && reference.values);
    EXPECT_TRUE(bitsOf(*read.values) == bitsOf(*reference.values));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.range.lower), std::bit_cast<std::uint32_t>(reference.range.lower));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.range.upper), std::bit_cast<std::uint32_t>(reference.range.upper));
    EXPECT_EQ(read.dimensions, reference.dimensions);
    EXPECT_EQ(read.spacing, reference.spacing);
    EXPECT_EQ(read.affine, reference.affine);
}

class NiftiFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NiftiFileRead, GivesTheValuesOfTheReaderInMemoryBitForBit) {
    const ReadCase& c = GetParam();
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::vector<std::uint8_t> bytes = niftiBytes(fileOf(c, bigEndian));
        const NiftiVolume inMemory = NiftiVolume::fromData(bytes);
        ASSERT_TRUE(inMemory.values);
        EXPECT_TRUE(bitsOf(*inMemory.values) == bitsOf(c.expected));
        const auto [low, high] = std::minmax_element(c.expected.begin(), c.expected.end());
        EXPECT_EQ(inMemory.range, (NiftiVolume::Range{*low, *high}));

        MemoryFile file{bytes};
        expectSameVolume(file.read(), inMemory);
        EXPECT_EQ(file.next, bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NiftiFileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::filesystem::path written(const TestFolder& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(NiftiImportedFile, ReadsAsTheReaderInMemory) {
    const TestFolder folder(currentTestName());
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::vector<std::uint8_t> bytes = niftiBytes(fileOf(kReadCases[3], bigEndian));
        bytes.resize(bytes.size() + 11);  // bytes after the voxels are read over
        expectSameVolume(readImportedVolume(written(folder, "volume.nii", bytes)), NiftiVolume::fromData(bytes));
    }
}

// A file cut anywhere in its voxels gives the truncation message; one cut inside its
// header, the short-file message.
TEST(NiftiImportedFile, CutFilesGiveTheirMessage) {
    const TestFolder folder(currentTestName());
    const std::vector<std::uint8_t> bytes = niftiBytes(fileOf(kReadCases[8], false));
    const struct {
        size_t length;
        const char* message;
    } cuts[] = {{bytes.size() - 1, "Данные вокселей обрезаны"},
                {401, "Данные вокселей обрезаны"},
                {400, "Данные вокселей обрезаны"},
                {351, "Файл слишком короткий для NIfTI-1 .nii"},
                {0, "Файл слишком короткий для NIfTI-1 .nii"}};
    for (const auto& cut : cuts) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut.length));
        EXPECT_THAT([&] { readImportedVolume(written(folder, "cut.nii", prefix)); },
                    ::testing::ThrowsMessage<VolumeError>(std::string(cut.message)))
            << cut.length;
        MemoryFile file{prefix};
        EXPECT_THAT([&] { file.read(); }, ::testing::ThrowsMessage<VolumeError>(std::string(cut.message)))
            << cut.length;
    }
}

}  // namespace

}  // namespace varnholt
