// The 8-bit slices of a NIfTI-1 teaching volume and the captions of their planes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nifti/nifti_volume.h"

namespace varnholt {

namespace {

/// A 4 × 3 × 2 volume whose voxel (i, j, k) holds 100 i + 10 j + k, without a matrix.
NiftiVolume numberedVolume() {
    NiftiVolume volume;
    volume.dimensions = {4, 3, 2};
    volume.spacing = {1, 1, 1};
    std::vector<float> values;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) values.push_back(static_cast<float>(100 * i + 10 * j + k));
    volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    volume.range = {0, 321};
    return volume;
}

/// The voxel value behind each pixel under the identity window 0 … 255.
std::vector<int> pixels(const NiftiVolume::Slice& slice) { return {slice.pixels.begin(), slice.pixels.end()}; }

TEST(NiftiSlice, InPlaneAxesRunRightwardAndUpward) {
    const NiftiVolume volume = numberedVolume();
    const NiftiVolume::Range identity{0, 255};
    struct Case {
        int axis, index, width, height;
        std::vector<int> expected;  // rows from the top
    };
    const Case cases[] = {
        // Axis 2: columns along I, rows up J; voxel (0, 0, k) at the bottom left.
        {2, 1, 4, 3, {21, 121, 221, 255, 11, 111, 211, 255, 1, 101, 201, 255}},
        // Axis 1: columns along I, rows up K.
        {1, 2, 4, 2, {21, 121, 221, 255, 20, 120, 220, 255}},
        // Axis 0: columns along J, rows up K.
        {0, 1, 3, 2, {101, 111, 121, 100, 110, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        const NiftiVolume::Slice slice = volume.slice(c.axis, c.index, identity);
        EXPECT_EQ(slice.width, c.width);
        EXPECT_EQ(slice.height, c.height);
        EXPECT_EQ(pixels(slice), c.expected);
    }
}

TEST(NiftiSlice, ClampsAxisAndIndex) {
    const NiftiVolume volume = numberedVolume();
    EXPECT_EQ(pixels(volume.slice(7, 9)), pixels(volume.slice(2, 1)));
    EXPECT_EQ(pixels(volume.slice(-3, -1)), pixels(volume.slice(0, 0)));
}

TEST(NiftiSlice, WholeRangeByDefault) {
    const NiftiVolume volume = numberedVolume();
    const NiftiVolume::Slice slice = volume.slice(2, 1);
    // Top right is voxel (3, 2, 1) = 321, the top of the range; bottom left (0, 0, 1) = 1.
    EXPECT_EQ(slice.pixels.at(3), 255);
    EXPECT_EQ(slice.pixels.at(8), static_cast<int>(1.0f / 321 * 255));
}

TEST(NiftiSlice, ZeroWidthWindowSplitsAtItsBound) {
    NiftiVolume volume;
    volume.dimensions = {4, 1, 1};
    volume.values = std::make_shared<const std::vector<float>>(std::vector<float>{-1, 0, 0.00001f, 5});
    volume.range = {-1, 5};
    const NiftiVolume::Slice slice = volume.slice(2, 0, NiftiVolume::Range{0, 0});
    EXPECT_EQ(pixels(slice), (std::vector<int>{0, 0, 255, 255}));
}

/// A volume with the given matrix columns for I, J and K.
NiftiVolume oriented(std::array<float, 3> i, std::array<float, 3> j, std::array<float, 3> k) {
    NiftiVolume volume = numberedVolume();
    volume.affine = std::array<float, 16>{i[0], j[0], k[0], 0, i[1], j[1], k[1], 0, i[2], j[2], k[2], 0, 0, 0, 0, 1};
    return volume;
}

TEST(NiftiPlaneCaption, NamesTheNearestPlane) {
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);  // 30°
    struct Case {
        const char* name;
        NiftiVolume volume;
        int axis;
        std::string expected;
    };
    const Case cases[] = {
        {"NoMatrix", numberedVolume(), 2, "Воксельная плоскость · ориентация не задана"},
        {"AxisOutside", oriented({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 3, "Воксельная плоскость · ориентация не задана"},
        {"Axial", oriented({-2, 0, 0}, {0, 2, 0}, {0, 0, 2}), 2, "Planum transversum · аксиальная (по NIfTI)"},
        {"Coronal", oriented({-2, 0, 0}, {0, 2, 0}, {0, 0, 2}), 1, "Planum coronale · фронтальная (по NIfTI)"},
        {"Sagittal", oriented({-2, 0, 0}, {0, 2, 0}, {0, 0, 2}), 0, "Planum sagittale · сагиттальная (по NIfTI)"},
        {"Tilted30", oriented({1, 0, 0}, {0, c, s}, {0, -s, c}), 2, "Planum transversum · аксиальная · косая, 30.0°"},
        {"TiltedHalfDegree", oriented({1, 0, 0}, {0, 0.99996f, 0.0087265f}, {0, 0, 1}), 2,
         "Planum transversum · аксиальная (по NIfTI)"},
        {"FlatPlane", oriented({1, 0, 0}, {2, 0, 0}, {0, 0, 1}), 2, "Ориентация плоскости не определена"},
        {"TieOfYAndZGoesToY", oriented({0, 1, 1}, {0, -1, 1}, {1, 0, 0}), 0,
         "Planum coronale · фронтальная · косая, 45.0°"},
        {"ThreeWayTie", oriented({1, -1, 0}, {0, 1, -1}, {0, 0, 1}), 2,
         "Planum sagittale · сагиттальная · косая, 54.7°"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.volume.nativePlaneDescription(k.axis), k.expected);
    }
}

TEST(NiftiPlaneCaption, OrientationNoteSaysWhetherTheMatrixWasKept) {
    EXPECT_EQ(numberedVolume().orientationNote(), "Матрица ориентации отсутствует. Только воксельные оси I/J/K.");
    EXPECT_EQ(oriented({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).orientationNote(),
              "Матрица ориентации сохранена. Показаны воксельные оси I/J/K; клиническая ориентация не подтверждена.");
}

}  // namespace

}  // namespace varnholt
