// Label masks over a series volume: names, per-label statistics and the refusals.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "label_volumes.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

// Returns the error's message, or an empty string when the mask is accepted, so an unexpected
// success shows up as a text mismatch.
std::string refusal(std::vector<uint8_t> mask, const DICOMVolume& volume) {
    try {
        MRISegmentation::fromMask(std::move(mask), {}, volume);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

// x runs fastest, then y, then z. In a 4 × 3 slice stack voxel (2, 1, 1) is 2 + 4 · (1 + 3 · 1) =
// 18.
size_t indexOf(const DICOMVolume& volume, int x, int y, int z) {
    return static_cast<size_t>(x + volume.dimensions[0] * (y + volume.dimensions[1] * z));
}

TEST(MRISegmentation, RefusesAMaskOfAnotherSizeOrOnlyBackground) {
    const DICOMVolume volume = axialVolume(4, 3, 2);
    // The volume has 4 · 3 · 2 = 24 voxels, so masks one voxel short and one voxel long are both
    // refused, each with labels present.
    EXPECT_EQ(refusal(std::vector<uint8_t>(23, 1), volume), "Число вокселей маски не совпадает с серией DICOM.");
    EXPECT_EQ(refusal(std::vector<uint8_t>(25, 1), volume), "Число вокселей маски не совпадает с серией DICOM.");
    // The size is right here, which leaves the missing labels as the reason for refusal.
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
    // Names are trimmed at both ends. A label whose name is missing (2) or blank (200) gets a
    // numbered default, and the name given for 3 is dropped because no voxel carries it.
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
    // Copies the statistics out, because the segmentation is a temporary that is gone after this
    // statement; a reference into it would dangle.
    const MRISegmentation::Stats stats = MRISegmentation::fromMask(mask, {}, volume).stats.at(7);
    // The half edges are 0.5, 0.5 and 1 mm, so the radius is √1.5, about 1.22 mm: it reaches the
    // voxel's corner, not just its centre.
    EXPECT_NEAR(stats.radiusMM, std::sqrt(0.25 + 0.25 + 1.0), 1e-12);
    EXPECT_EQ(stats.center, (DICOMVector{-10 + 2, 20 + 1, 5 + 2}));
    EXPECT_EQ(stats.voxelCount, 1);
    // x = 2 lies between 0 and 3, and y and z = 1 between 0 and 2, so no index is a first or last
    // one.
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
    // First and last slice are the outer limits and say nothing about gaps: slice 2 lies between
    // them without a voxel of label 4.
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
    // Each of the first six voxels lies on exactly one face of the volume, so a test missing for
    // one side can't hide behind another. The last two are the only inner voxels of a 4 × 3 × 3
    // volume.
    const Case cases[] = {{0, 1, 1, true}, {3, 1, 1, true}, {1, 0, 1, true},  {1, 2, 1, true},
                          {1, 1, 0, true}, {2, 1, 2, true}, {1, 1, 1, false}, {2, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        std::vector<uint8_t> mask(voxelCount(volume), 0);
        mask[indexOf(volume, c.x, c.y, c.z)] = 1;
        EXPECT_EQ(MRISegmentation::fromMask(mask, {}, volume).stats.at(1).touchesBoundary, c.touches);
    }
}

TEST(MRISegmentation, StatsOfLongRunsAndWideBackgroundMatchVoxelByVoxel) {
    // Rows of 83 voxels (words of 8 and 32 and a ragged end) holding long runs of one
    // label, runs of two labels side by side, lone voxels and background of every length.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const DICOMVolume volume =
        stackVolume(83, 7, 5, {c, s, 0}, {-s, c, 0}, 0.75, 0.5, {-100.25, 40.5, 12.75}, {0, 0, 2.5});
    std::vector<uint8_t> mask(voxelCount(volume), 0);
    for (size_t v = 0; v < mask.size(); ++v) {
        // The row number runs on through the slices, from 0 to 34, so the patterns below differ
        // from slice to slice.
        const size_t x = v % 83, row = v / 83;
        // The run starts at 3 to 7 and is 0, 9, 18 or 27 voxels long, so it ends before x = 34 and
        // never meets the next run at 40.
        if (x >= 3 + row % 5 && x < 3 + row % 5 + 9 * (row % 4)) mask[v] = 7;
        // In every third row labels 9 and 8 alternate voxel by voxel; the other rows hold an
        // unbroken run of 8 to 16 voxels.
        if (x >= 40 && x < 48 + row % 9) mask[v] = static_cast<uint8_t>(x % 2 == 0 && row % 3 == 0 ? 9 : 8);
        if (x == 82 && row % 2 == 1) mask[v] = 255;
        if (x == 0 && row == 17) mask[v] = 1;
    }
    const MRISegmentation segmentation = MRISegmentation::fromMask(mask, {}, volume);

    std::map<uint8_t, std::vector<size_t>> voxels;
    for (size_t v = 0; v < mask.size(); ++v)
        if (mask[v] != 0) voxels[mask[v]].push_back(v);
    ASSERT_EQ(segmentation.stats.size(), voxels.size());
    for (const auto& [label, indices] : voxels) {
        SCOPED_TRACE(int(label));
        // Whole-number sums carry no rounding, so the order in which voxels are added can't change
        // the mean.
        int64_t sumX = 0, sumY = 0, sumZ = 0;
        // Both start outside the slices 0 to 4, so the first voxel replaces them.
        int firstSlice = 5, lastSlice = -1;
        for (const size_t v : indices) {
            sumX += static_cast<int64_t>(v % 83);
            // For the lone voxel of label 1, v = 17 · 83 = 1411: row 17 % 7 = 3 on slice 1411 /
            // 581 = 2.
            sumY += static_cast<int64_t>(v / 83 % 7);
            sumZ += static_cast<int64_t>(v / (83 * 7));
            firstSlice = std::min(firstSlice, static_cast<int>(v / (83 * 7)));
            lastSlice = std::max(lastSlice, static_cast<int>(v / (83 * 7)));
        }
        const double n = static_cast<double>(indices.size());
        // The steps are summed first and the origin is added last. The comparison below allows no
        // tolerance of its own, and another order of additions could round differently.
        const DICOMVector center = volume.origin + (volume.xStep * (static_cast<double>(sumX) / n) +
                                                    volume.yStep * (static_cast<double>(sumY) / n) +
                                                    volume.zStep * (static_cast<double>(sumZ) / n));
        const MRISegmentation::Stats& stats = segmentation.stats.at(label);
        EXPECT_EQ(stats.voxelCount, static_cast<int64_t>(indices.size()));
        EXPECT_EQ(stats.center, center);
        EXPECT_EQ(stats.firstSlice, firstSlice);
        EXPECT_EQ(stats.lastSlice, lastSlice);
    }
}

TEST(MRISegmentation, StopsWhenCancelled) {
    std::stop_source stop;
    stop.request_stop();
    // The mask has the right size and a label, so the stop request is the one thing that can end
    // this call with an exception.
    EXPECT_THROW(MRISegmentation::fromMask(std::vector<uint8_t>(24, 1), {}, axialVolume(4, 3, 2), stop.get_token()),
                 Cancelled);
}

}  // namespace

}  // namespace varnholt
