// Reading one mesh out of the atlas vertex file: the record checked against the file
// before any byte is read, the blocks read little-endian at any offset, and smooth
// area-weighted normals. Every buffer is exactly as long as its data, so that a read past
// its end is a heap overflow that AddressSanitizer reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_error.h"

namespace varnholt {

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

/// A vertex file of exactly `size` bytes, zero where nothing is written.
class VertexFile {
public:
    explicit VertexFile(std::size_t size) : bytes_(size) {}

    /// The vertices from byte `offset` on, 12 little-endian bytes each.
    VertexFile& vertices(std::size_t offset, std::initializer_list<AtlasPoint> points) {
        for (const AtlasPoint& point : points)
            for (const float coordinate : point) {
                std::uint32_t bits;
                std::memcpy(&bits, &coordinate, 4);
                word(offset, bits);
                offset += 4;
            }
        return *this;
    }
    /// The indices from byte `offset` on, 4 little-endian bytes each.
    VertexFile& indices(std::size_t offset, std::initializer_list<std::uint32_t> values) {
        for (const std::uint32_t value : values) {
            word(offset, value);
            offset += 4;
        }
        return *this;
    }

    std::span<const std::byte> bytes() const { return bytes_; }

private:
    void word(std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<std::byte>(value >> (8 * i));
    }

    std::vector<std::byte> bytes_;
};

AnatomyMesh record(std::int64_t vertexOffset, std::int64_t vertexCount, std::int64_t indexOffset,
                   std::int64_t indexCount) {
    AnatomyMesh mesh;
    mesh.id = "FJ1";
    mesh.vertexOffset = vertexOffset;
    mesh.vertexCount = vertexCount;
    mesh.indexOffset = indexOffset;
    mesh.indexCount = indexCount;
    return mesh;
}

/// Three vertices at byte 0 and one triangle (0, 1, 2) at byte 36: 48 bytes.
VertexFile oneTriangle(AtlasPoint a = {0, 0, 0}, AtlasPoint b = {1, 0, 0}, AtlasPoint c = {0, 1, 0}) {
    VertexFile file(48);
    file.vertices(0, {a, b, c}).indices(36, {0, 1, 2});
    return file;
}

void expectNear(const AtlasPoint& actual, const AtlasPoint& expected) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], 1e-6f) << "axis " << axis;
}

void expectUnitNormals(const AnatomyGeometry& geometry) {
    ASSERT_EQ(geometry.normals.size(), geometry.positions.size());
    for (const AtlasPoint& normal : geometry.normals)
        EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1.0f, 1e-6f);
}

// ---- the checks of the record against the file ----

struct RecordCase {
    const char* name;
    std::size_t fileSize;
    AnatomyMesh mesh;
    bool reads;
};

/// A file of zeros (every coordinate finite, every index 0) of the given size.
const RecordCase kRecordCases[] = {
    {"NoVertices", 48, record(0, 0, 36, 3), false},
    {"NegativeVertexCount", 48, record(0, -3, 36, 3), false},
    {"NoIndices", 48, record(0, 3, 36, 0), false},
    {"OneIndex", 48, record(0, 3, 36, 1), false},
    {"TwoIndices", 48, record(0, 3, 36, 2), false},
    {"FourIndices", 52, record(0, 3, 36, 4), false},
    {"NegativeIndexCount", 48, record(0, 3, 36, -3), false},
    {"NegativeVertexOffset", 48, record(-1, 3, 36, 3), false},
    {"NegativeIndexOffset", 48, record(0, 3, -1, 3), false},
    {"VertexBlockEndsAtTheEnd", 48, record(12, 3, 0, 3), true},
    {"VertexBlockOneBytePast", 48, record(13, 3, 0, 3), false},
    {"IndexBlockEndsAtTheEnd", 48, record(0, 3, 36, 3), true},
    {"IndexBlockOneBytePast", 48, record(0, 3, 37, 3), false},
    {"VertexOffsetAtTheEnd", 48, record(48, 1, 0, 3), false},
    {"IndexOffsetPastTheEnd", 48, record(0, 3, 49, 3), false},
    // Offsets whose end overflows 64 bits, and counts whose byte size overflows.
    {"VertexOffsetLargest", 48, record(kInt64Max, 1, 36, 3), false},
    {"VertexOffsetEndWraps", 48, record(kInt64Max - 5, 1, 36, 3), false},
    {"IndexOffsetLargest", 48, record(0, 3, kInt64Max, 3), false},
    {"IndexOffsetEndWraps", 48, record(0, 3, kInt64Max - 3, 3), false},
    {"VertexOffsetTwoToThe62", 48, record(std::int64_t{1} << 62, 1, 36, 3), false},
    {"VertexCountLargest", 48, record(0, kInt64Max, 36, 3), false},
    {"VertexCountTimes12Wraps", 48, record(0, (std::int64_t{1} << 62) + 1, 36, 3), false},
    {"IndexCountTimes4Wraps", 48, record(0, 3, 36, (std::int64_t{1} << 62) + 2), false},
    {"IndexCountLargestMultipleOf3", 48, record(0, 3, 36, kInt64Max - 1), false},
    // The limits, each with a file large enough for the mesh.
    {"MostVertices", 12'000'000 + 12, record(0, 1'000'000, 12'000'000, 3), true},
    {"OneVertexTooMany", 12'000'012 + 12, record(0, 1'000'001, 12'000'012, 3), false},
    {"MostIndices", 12 + 24'000'000, record(0, 1, 12, 6'000'000), true},
    {"ThreeIndicesTooMany", 12 + 24'000'012, record(0, 1, 12, 6'000'003), false},
};

class GeometryRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GeometryRecord, IsCheckedAgainstTheFileBeforeAnyRead) {
    const VertexFile file(GetParam().fileSize);
    if (GetParam().reads) {
        const AnatomyGeometry geometry(file.bytes(), GetParam().mesh);
        EXPECT_EQ(geometry.positions.size(), static_cast<std::size_t>(GetParam().mesh.vertexCount));
        EXPECT_EQ(geometry.indices.size(), static_cast<std::size_t>(GetParam().mesh.indexCount));
        // Every triangle is (0, 0, 0): no vertex has a direction.
        EXPECT_EQ(geometry.normals.front(), (AtlasPoint{0, 0, 1}));
        EXPECT_EQ(geometry.normals.back(), (AtlasPoint{0, 0, 1}));
    } else {
        EXPECT_THROW(AnatomyGeometry(file.bytes(), GetParam().mesh), AtlasError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeometryRecord, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryRecord, AnEmptyFileHoldsNoMesh) {
    EXPECT_THROW(AnatomyGeometry(std::span<const std::byte>(), record(0, 1, 0, 3)), AtlasError);
}

// ---- the data ----

struct DataCase {
    const char* name;
    AtlasPoint a, b, c;
    std::uint32_t lastIndex;  ///< the third index of the one triangle
    bool reads;
};

const DataCase kDataCases[] = {
    {"NaNY", {0, 0, 0}, {1, kNaN, 0}, {0, 1, 0}, 2, false},
    {"InfiniteX", {kInfinity, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, false},
    {"NegativeInfiniteZ", {0, 0, 0}, {1, 0, 0}, {0, 1, -kInfinity}, 2, false},
    {"LargestFloat", {kLargest, 0, 0}, {0, 1, 0}, {0, 0, -kLargest}, 2, true},
    {"SmallestDenormal", {0, 0, 0}, {std::numeric_limits<float>::denorm_min(), 0, 0}, {0, 1, 0}, 2, true},
    {"IndexIsOneBelowTheVertexCount", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, true},
    {"IndexIsTheVertexCount", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, false},
    {"IndexIsTheLargestWord", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0xFFFF'FFFFu, false},
};

class GeometryData : public ::testing::TestWithParam<DataCase> {};

TEST_P(GeometryData, FailsOnANonFiniteCoordinateOrAnIndexOutOfRange) {
    VertexFile file(48);
    file.vertices(0, {GetParam().a, GetParam().b, GetParam().c}).indices(36, {0, 1, GetParam().lastIndex});
    if (GetParam().reads) {
        const AnatomyGeometry geometry(file.bytes(), record(0, 3, 36, 3));
        EXPECT_EQ(geometry.positions, (std::vector<AtlasPoint>{GetParam().a, GetParam().b, GetParam().c}));
        expectUnitNormals(geometry);
    } else {
        EXPECT_THROW(AnatomyGeometry(file.bytes(), record(0, 3, 36, 3)), AtlasError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeometryData, ::testing::ValuesIn(kDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryData, ANaNAmongAMillionVerticesFailsTheMesh) {
    VertexFile file(12'000'000 + 12);
    file.vertices(12 * 765'432, {{1, kNaN, 2}});
    EXPECT_THROW(AnatomyGeometry(file.bytes(), record(0, 1'000'000, 12'000'000, 3)), AtlasError);
}

TEST(GeometryData, BlocksAtOddOffsetsReadInFileOrder) {
    // One padding byte, then the vertices (offset 1), one more, then the indices (offset 38).
    VertexFile file(1 + 36 + 1 + 12);
    file.vertices(1, {{1.5f, -2.25f, 1000.0f}, {3, 4, 5}, {-7, 8, 9.75f}}).indices(38, {2, 0, 1});
    const AnatomyGeometry geometry(file.bytes(), record(1, 3, 38, 3));
    EXPECT_EQ(geometry.positions, (std::vector<AtlasPoint>{{1.5f, -2.25f, 1000.0f}, {3, 4, 5}, {-7, 8, 9.75f}}));
    EXPECT_EQ(geometry.indices, (std::vector<std::uint32_t>{2, 0, 1}));
    expectUnitNormals(geometry);
}

TEST(GeometryData, RecordsOfTheSameBlocksGiveEqualGeometries) {
    VertexFile file(48 + 12);
    file.vertices(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).indices(48, {0, 1, 3});
    AnatomyMesh first = record(0, 4, 48, 3);
    AnatomyMesh second = record(0, 4, 48, 3);
    second.id = "FJ2";
    EXPECT_EQ(AnatomyGeometry(file.bytes(), first), AnatomyGeometry(file.bytes(), second));
    // The two blocks of a record may overlap: twelve zero bytes are one vertex at the
    // origin and the triangle (0, 0, 0).
    const AnatomyGeometry overlapping(VertexFile(12).bytes(), record(0, 1, 0, 3));
    EXPECT_EQ(overlapping.positions, (std::vector<AtlasPoint>{{0, 0, 0}}));
    EXPECT_EQ(overlapping.indices, (std::vector<std::uint32_t>{0, 0, 0}));
}

// ---- normals ----

TEST(GeometryNormals, FaceTheSideFromWhichTheCornersRunCounterClockwise) {
    const AnatomyGeometry front(oneTriangle().bytes(), record(0, 3, 36, 3));
    for (const AtlasPoint& normal : front.normals) EXPECT_EQ(normal, (AtlasPoint{0, 0, 1}));

    VertexFile reversed(48);
    reversed.vertices(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).indices(36, {0, 2, 1});
    const AnatomyGeometry back(reversed.bytes(), record(0, 3, 36, 3));
    for (const AtlasPoint& normal : back.normals) EXPECT_EQ(normal, (AtlasPoint{0, 0, -1}));
}

TEST(GeometryNormals, LargerTrianglesWeighMore) {
    // Vertex 0 is shared by a triangle of area 2 facing +z and one of area 1 facing +y:
    // their cross products (0, 0, 4) and (0, 2, 0) add up, not their unit normals.
    VertexFile file(48 + 24);
    file.vertices(0, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}}).indices(48, {0, 1, 2, 0, 3, 1});
    const AnatomyGeometry geometry(file.bytes(), record(0, 4, 48, 6));
    const float root5 = std::sqrt(5.0f);
    expectNear(geometry.normals[0], {0, 1 / root5, 2 / root5});
    expectNear(geometry.normals[1], {0, 1 / root5, 2 / root5});
    expectNear(geometry.normals[2], {0, 0, 1});
    expectNear(geometry.normals[3], {0, 1, 0});
}

TEST(GeometryNormals, AVertexWithoutADirectionPointsUp) {
    // Vertex 3 is in no triangle; the second triangle's three corners coincide.
    VertexFile file(60 + 24);
    file.vertices(0, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}, {7, 7, 7}}).indices(60, {0, 1, 2, 4, 4, 4});
    const AnatomyGeometry geometry(file.bytes(), record(0, 5, 60, 6));
    expectNear(geometry.normals[0], {1, 0, 0});
    EXPECT_EQ(geometry.normals[3], (AtlasPoint{0, 0, 1}));
    EXPECT_EQ(geometry.normals[4], (AtlasPoint{0, 0, 1}));

    // Distinct corners on one line make a triangle without area.
    VertexFile line(48);
    line.vertices(0, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}).indices(36, {0, 1, 2});
    for (const AtlasPoint& normal : AnatomyGeometry(line.bytes(), record(0, 3, 36, 3)).normals)
        EXPECT_EQ(normal, (AtlasPoint{0, 0, 1}));
}

TEST(GeometryNormals, StayUnitWhereTheSquaredLengthLeavesTheFloatRange) {
    // The cross product (1, largest, largest) has a squared length beyond the largest float.
    const AnatomyGeometry large(oneTriangle({kLargest, 0, 0}, {0, 1, 0}, {0, 0, 1}).bytes(), record(0, 3, 36, 3));
    expectNear(large.normals[0], {0, std::sqrt(0.5f), std::sqrt(0.5f)});
    // Triangles facing +x of sides 1e-10 and 1e-12 mm: the cross products (1e-20, 0, 0)
    // and (1e-24, 0, 0) are floats, their squares subnormal or zero.
    for (const float side : {1e-10f, 1e-12f}) {
        const AnatomyGeometry tiny(oneTriangle({0, 0, 0}, {0, side, 0}, {0, 0, side}).bytes(), record(0, 3, 36, 3));
        for (const AtlasPoint& normal : tiny.normals) expectNear(normal, {1, 0, 0});
    }
    // Corners a largest float apart: the cross product is infinite and has no direction.
    const AnatomyGeometry infinite(oneTriangle({-kLargest, 0, 0}, {kLargest, 0, 0}, {0, kLargest, 0}).bytes(),
                                   record(0, 3, 36, 3));
    for (const AtlasPoint& normal : infinite.normals) EXPECT_EQ(normal, (AtlasPoint{0, 0, 1}));
}

}  // namespace

}  // namespace varnholt
