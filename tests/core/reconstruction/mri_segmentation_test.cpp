// Label masks over a series volume: names, per-label statistics and the refusals.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "label_volumes.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

std::string refusal(std::vector<uint8_t> mask, const DICOMVolume& volume) {
    try {
        MRISegmentation::fromMask(std::move(mask), {}, volume);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

size_t indexOf(const DICOMVolume& volume, int x, int y, int z) {
    return static_cast<size_t>(x + volume.dimensions[0] * (y + volume.dimensions[1] * z));
}

TEST(MRISegmentation, RefusesAMaskOfAnotherSizeOrOnlyBackground) {
    const DICOMVolume volume = axialVolume(4, 3, 2);
    EXPECT_EQ(refusal(std::vector<uint8_t>(23, 1), volume), "Число вокселей маски не совпадает с серией DICOM.");
    EXPECT_EQ(refusal(std::vector<uint8_t>(25, 1), volume), "Число вокселей маски не совпадает с серией DICOM.");
    EXPECT_EQ(refusal(std::vector<uint8_t>(24, 0), volume), "В маске только фон. Ожидаются метки 1…255.");
}

TEST(MRISegmentation, NamesEveryLabelThatOccursAndNoOther) {
    const DICOMVolume volume = axialVolume(4, 3, 2);
    std::vector<uint8_t> mask(24, 0);
    mask[1] = 2;
    mask[5] = 9;
    mask[6] = 200;
    mask[7] = 255;
    const std::map<uint8_t, std::string> names{
        {9, "  Диск L5–S1\n"}, {200, " \t\r\n "}, {255, "Канал"}, {3, "Нет в маске"}};
    const MRISegmentation segmentation = MRISegmentation::fromMask(mask, names, volume);
    EXPECT_EQ(segmentation.labels,
              (std::map<uint8_t, std::string>{{2, "Метка 2"}, {9, "Диск L5–S1"}, {200, "Метка 200"}, {255, "Канал"}}));
    EXPECT_EQ(segmentation.stats.size(), 4u);
    EXPECT_EQ(*segmentation.mask, mask);
}

TEST(MRISegmentation, SingleVoxelHasHalfItsDiagonalAsRadius) {
    // 1 × 1 × 2 mm voxels; voxel (2, 1, 1) is inside on every side but the last slice.
    const DICOMVolume volume = axialVolume(4, 3, 3);
    std::vector<uint8_t> mask(voxelCount(volume), 0);
    mask[indexOf(volume, 2, 1, 1)] = 7;
    const MRISegmentation::Stats stats = MRISegmentation::fromMask(mask, {}, volume).stats.at(7);
    EXPECT_NEAR(stats.radiusMM, std::sqrt(0.25 + 0.25 + 1.0), 1e-12);
    EXPECT_EQ(stats.center, (DICOMVector{-10 + 2, 20 + 1, 5 + 2}));
    EXPECT_EQ(stats.voxelCount, 1);
    EXPECT_FALSE(stats.touchesBoundary);
    EXPECT_EQ(stats.firstSlice, 1);
    EXPECT_EQ(stats.lastSlice, 1);
}

TEST(MRISegmentation, StatsFollowTheVolumeGeometry) {
    const DICOMVolume volume = obliqueVolume();
    std::vector<uint8_t> mask(voxelCount(volume), 0);
    // Label 4: three voxels in a row along x on slices 1 and 3; mean index (2, 1, 2).
    for (const int z : {1, 3})
        for (const int x : {1, 2, 3}) mask[indexOf(volume, x, 1, z)] = 4;
    // Label 5: the first column of the first row, slices 0 … 3.
    for (int z = 0; z < 4; ++z) mask[indexOf(volume, 0, 0, z)] = 5;
    const MRISegmentation segmentation = MRISegmentation::fromMask(mask, {}, volume);

    const MRISegmentation::Stats four = segmentation.stats.at(4);
    const DICOMVector center = volume.origin + volume.xStep * 2 + volume.yStep * 1 + volume.zStep * 2;
    EXPECT_NEAR((four.center - center).length(), 0, 1e-9);
    // The box reaches 1.5 voxels along x, 0.5 along y and 1.5 slices from the mean.
    const double corner = (volume.xStep * 1.5 + volume.yStep * 0.5 + volume.zStep * 1.5).length();
    EXPECT_NEAR(four.radiusMM, corner, 1e-9);
    EXPECT_EQ(four.voxelCount, 6);
    EXPECT_TRUE(four.touchesBoundary);  // slice 3 is the last one
    EXPECT_EQ(four.firstSlice, 1);
    EXPECT_EQ(four.lastSlice, 3);

    const MRISegmentation::Stats five = segmentation.stats.at(5);
    EXPECT_TRUE(five.touchesBoundary);
    EXPECT_EQ(five.voxelCount, 4);
    EXPECT_EQ(five.firstSlice, 0);
    EXPECT_EQ(five.lastSlice, 3);
}

TEST(MRISegmentation, BoundaryIsAnyFirstOrLastIndex) {
    const DICOMVolume volume = axialVolume(4, 3, 3);
    struct Case {
        int x, y, z;
        bool touches;
    };
    const Case cases[] = {{0, 1, 1, true}, {3, 1, 1, true}, {1, 0, 1, true},  {1, 2, 1, true},
                          {1, 1, 0, true}, {2, 1, 2, true}, {1, 1, 1, false}, {2, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        std::vector<uint8_t> mask(voxelCount(volume), 0);
        mask[indexOf(volume, c.x, c.y, c.z)] = 1;
        EXPECT_EQ(MRISegmentation::fromMask(mask, {}, volume).stats.at(1).touchesBoundary, c.touches);
    }
}

TEST(MRISegmentation, StopsWhenCancelled) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MRISegmentation::fromMask(std::vector<uint8_t>(24, 1), {}, axialVolume(4, 3, 2), stop.get_token()),
                 Cancelled);
}

}  // namespace

}  // namespace varnholt
