// Every pixel of a single-slice reslice is, bit for bit, the volume's trilinear sample
// at the pixel's voxel position (start + perRow·y + perColumn·x), whichever way the
// reslice evaluates the taps (once per image, per row or per pixel). The volume has
// missing voxels and non-round spacings; the planes are straight (taps shared) and
// tilted (taps per pixel), at sizes that land samples on lattice points and between.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_reslice.h"
#include "reslice_volumes.h"

namespace varnholt {

namespace {

struct SamplingCase {
    DICOMPlane plane;
    double yaw = 0;    // degrees
    double pitch = 0;  // degrees
    int resolution = 2;
};

DICOMVolume holedVolume() {
    GridVolume grid;
    grid.columns = 7;
    grid.rows = 5;
    grid.slices = 6;
    grid.origin = {-3.25, 10, 2};
    grid.columnSpacing = 0.7;
    grid.rowSpacing = 1.1;
    grid.sliceSpacing = 1.3;
    return gridVolume(grid, [](int x, int y, int z) {
        if (x == 3 && y == 2 && z == 1) return kMissingValue;
        return static_cast<float>(x * 13 + y * 7 - z * 29) * 0.37f;
    });
}

/// Compares every pixel's bits with the volume's sample at the pixel's voxel; returns how
/// many pixels have a value.
int expectPixelsAreSamples(const DICOMVolume& volume, const DICOMReslice& r, const std::string& label) {
    const DICOMVector start = volume.voxel(r.origin);
    const DICOMVector perColumn = volume.voxelDisplacement(r.u * r.step);
    const DICOMVector perRow = volume.voxelDisplacement(r.v * r.step);
    int valid = 0;
    for (int y = 0; y < r.image.height; ++y) {
        const DICOMVector rowStart = start + perRow * y;
        for (int x = 0; x < r.image.width; ++x) {
            const float expected =
                volume.interpolate(rowStart + perColumn * x).value_or(std::numeric_limits<float>::quiet_NaN());
            const float actual =
                (*r.image.values)[static_cast<size_t>(y) * static_cast<size_t>(r.image.width) + static_cast<size_t>(x)];
            valid += std::isfinite(expected) ? 1 : 0;
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(actual)) << label << " pixel " << x << ", " << y;
            else
                EXPECT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected))
                    << label << " pixel " << x << ", " << y;
        }
    }
    return valid;
}

}  // namespace

TEST(ResliceSamplingTest, EveryPixelIsTheVolumeSampleAtItsVoxel) {
    const DICOMVolume volume = holedVolume();
    const SamplingCase cases[] = {
        {DICOMPlane::axial, 0, 0, 7},       {DICOMPlane::axial, 0, 0, 13},  {DICOMPlane::coronal, 0, 0, 11},
        {DICOMPlane::sagittal, 0, 0, 9},    {DICOMPlane::axial, 25, 0, 17}, {DICOMPlane::coronal, 0, -40, 15},
        {DICOMPlane::sagittal, 33, 12, 19}, {DICOMPlane::axial, 90, 0, 8},
    };
    for (const SamplingCase& c : cases) {
        for (const double offset : {0.0, 0.65, 1.3}) {
            const DICOMVector crosshair = volume.center() + DICOMVector(offset, -offset, offset);
            const DICOMReslice r =
                reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, c.yaw, c.pitch, c.resolution);
            const std::string label = "plane " + std::to_string(static_cast<int>(c.plane)) + " yaw " +
                                      std::to_string(c.yaw) + " pitch " + std::to_string(c.pitch) + " resolution " +
                                      std::to_string(c.resolution);
            const int valid = expectPixelsAreSamples(volume, r, label);
            EXPECT_GT(valid, 0) << "the plane misses the volume";
        }
    }
}

// Straight planes whose rows lie on a plane or a row of voxels, or within 1e-7 voxel of
// one on either side: the blend along that axis takes one end and never reads the other,
// which must still give the sample's bits (the hole and the last slice and row included).
// A sagittal plane lies at one column of voxels, whose blends along x are worked out
// before its rows: on the hole's column, beside it, at the first and last columns and
// between two, on one thread and on several.
TEST(ResliceSamplingTest, PlanesOnAndBesideVoxelLatticeAreTheSamples) {
    const DICOMVolume volume = holedVolume();
    struct LatticeCase {
        DICOMPlane plane;
        int axis;      // the voxel axis the crosshair is placed on: 0 columns, 1 rows, 2 slices
        double voxel;  // its voxel coordinate
        int resolution;
    };
    const DICOMRowRunner serial = [](int rows, std::stop_token, const std::function<void(int)>& body) {
        for (int row = 0; row < rows; ++row) body(row);
    };
    const LatticeCase cases[] = {
        {DICOMPlane::axial, 2, 1, 7},           {DICOMPlane::axial, 2, 1 + 3e-8, 7},
        {DICOMPlane::axial, 2, 2 - 3e-8, 7},    {DICOMPlane::axial, 2, 5, 7},
        {DICOMPlane::axial, 2, 1, 5},           {DICOMPlane::axial, 2, 2.5, 9},
        {DICOMPlane::coronal, 1, 2, 11},        {DICOMPlane::coronal, 1, 2 + 3e-8, 6},
        {DICOMPlane::coronal, 1, 3 - 3e-8, 11}, {DICOMPlane::coronal, 1, 4, 6},
        {DICOMPlane::coronal, 1, 0.5, 11},      {DICOMPlane::sagittal, 0, 3, 7},
        {DICOMPlane::sagittal, 0, 3 + 3e-8, 9}, {DICOMPlane::sagittal, 0, 4 - 3e-8, 7},
        {DICOMPlane::sagittal, 0, 0, 6},        {DICOMPlane::sagittal, 0, 6, 11},
        {DICOMPlane::sagittal, 0, 6 - 3e-8, 6}, {DICOMPlane::sagittal, 0, 2.5, 13},
    };
    for (const LatticeCase& c : cases) {
        const DICOMVector centre = volume.voxel(volume.center());
        DICOMVector voxel = centre;
        (c.axis == 0 ? voxel.x : c.axis == 1 ? voxel.y : voxel.z) = c.voxel;
        const DICOMVector crosshair =
            volume.origin + volume.xStep * voxel.x + volume.yStep * voxel.y + volume.zStep * voxel.z;
        const std::string label = "plane " + std::to_string(static_cast<int>(c.plane)) + " at voxel " +
                                  std::to_string(c.voxel) + " resolution " + std::to_string(c.resolution);
        const DICOMReslice r = reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, 0, 0, c.resolution);
        EXPECT_GT(expectPixelsAreSamples(volume, r, label), 0) << label;
        const DICOMReslice oneThread =
            reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, 0, 0, c.resolution, {}, serial);
        EXPECT_GT(expectPixelsAreSamples(volume, oneThread, label + " on one thread"), 0) << label;
    }
}

/// A 9 × 6 × 5 volume of unequal spacings with two missing voxels, its slices shifted by
/// `shear` each.
DICOMVolume sampledVolume(DICOMVector shear) {
    GridVolume grid;
    grid.columns = 9;
    grid.rows = 6;
    grid.slices = 5;
    grid.origin = {1.5, -2, 7};
    grid.columnSpacing = 0.6;
    grid.rowSpacing = 0.9;
    grid.sliceSpacing = 1.1;
    grid.sliceShift = shear;
    return gridVolume(grid, [](int x, int y, int z) {
        if ((x == 4 && y == 3) || (x == 7 && z == 2)) return kMissingValue;
        return static_cast<float>(x * 11 - y * 5 + z * 23) * 0.31f;
    });
}

// Rows that run along a row of voxels blend neighbouring pixels two at a time, in runs
// that a pixel on the lattice (an end taken as it is), a missing or last voxel, or a
// pixel off the volume interrupts. Pixel steps of 1/2 … 4/3 voxel put such pixels inside
// rows at every spacing, runs of odd length included; the x taps are shared by the image
// or, on a stack sheared along x, differ from row to row; x runs forwards or backwards.
TEST(ResliceSamplingTest, PixelsPairedAlongVoxelRowsAreTheSamples) {
    struct PairingCase {
        DICOMPlane plane;
        int resolution;     // (9 − 1) / (resolution − 1) voxel per pixel along x
        double yaw = 0;     // degrees; 180 runs x backwards
        double pitch = 0;   // degrees
        double shear = 0;   // mm along x per slice
        double offset = 0;  // mm from the centre along the normal
    };
    const PairingCase cases[] = {
        {DICOMPlane::axial, 17},
        {DICOMPlane::axial, 25, 0, 0, 0, 0.3},
        {DICOMPlane::axial, 33, 0, 0, 0, -0.55},
        {DICOMPlane::axial, 13, 180},
        {DICOMPlane::axial, 11, 0, 20},
        {DICOMPlane::axial, 7, 0, -35, 0, 0.4},
        {DICOMPlane::coronal, 17, 0, 0, 0, 0.45},
        {DICOMPlane::coronal, 25, 180},
        {DICOMPlane::coronal, 33},
        {DICOMPlane::coronal, 10, 0, 0, 0.35},
        {DICOMPlane::coronal, 17, 0, 0, -0.2, 0.3},
        {DICOMPlane::coronal, 25, 0, 0, 0.6, -0.4},
    };
    for (const PairingCase& c : cases) {
        const DICOMVolume volume = sampledVolume({c.shear, 0, 0});
        const DICOMVector normal = (c.plane == DICOMPlane::axial ? DICOMVector(0, 0, 1) : DICOMVector(0, 1, 0));
        const DICOMReslice r = reslice(volume, c.plane, volume.center() + normal * c.offset, DICOMProjection::slice, 1,
                                       c.yaw, c.pitch, c.resolution);
        const std::string label = "plane " + std::to_string(static_cast<int>(c.plane)) + " resolution " +
                                  std::to_string(c.resolution) + " yaw " + std::to_string(c.yaw) + " pitch " +
                                  std::to_string(c.pitch) + " shear " + std::to_string(c.shear) + " offset " +
                                  std::to_string(c.offset);
        EXPECT_GT(expectPixelsAreSamples(volume, r, label), 0) << label;
    }
}

// Rows across rows of voxels (the sagittal plane, and tilted planes) are blended a few
// rows at a time: every pixel is still its sample, whatever number of rows is left over
// for the last group, on one thread or several.
TEST(ResliceSamplingTest, RowsBlendedTogetherAreTheSamples) {
    struct GroupCase {
        DICOMPlane plane;
        int resolution;
        double yaw = 0, pitch = 0;  // degrees
        double offset = 0;          // mm from the centre along the normal
    };
    const GroupCase cases[] = {
        {DICOMPlane::sagittal, 5},        {DICOMPlane::sagittal, 6},           {DICOMPlane::sagittal, 7, 0, 0, 0.7},
        {DICOMPlane::sagittal, 8},        {DICOMPlane::sagittal, 13, 180},     {DICOMPlane::sagittal, 11, 25, 0, -0.4},
        {DICOMPlane::sagittal, 9, 0, 30}, {DICOMPlane::axial, 10, 0, 40, 0.3}, {DICOMPlane::coronal, 9, 35, 20},
        {DICOMPlane::sagittal, 3},
    };
    const DICOMRowRunner serial = [](int rows, std::stop_token, const std::function<void(int)>& body) {
        for (int row = 0; row < rows; ++row) body(row);
    };
    const DICOMVolume volume = sampledVolume({0.2, 0, 0});
    for (const GroupCase& c : cases) {
        const DICOMVector normal = c.plane == DICOMPlane::sagittal ? DICOMVector(1, 0, 0)
                                   : c.plane == DICOMPlane::axial  ? DICOMVector(0, 0, 1)
                                                                   : DICOMVector(0, 1, 0);
        const std::string label = "plane " + std::to_string(static_cast<int>(c.plane)) + " resolution " +
                                  std::to_string(c.resolution) + " yaw " + std::to_string(c.yaw) + " pitch " +
                                  std::to_string(c.pitch) + " offset " + std::to_string(c.offset);
        const DICOMVector crosshair = volume.center() + normal * c.offset;
        const DICOMReslice pooled =
            reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, c.yaw, c.pitch, c.resolution);
        const DICOMReslice oneThread =
            reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, c.yaw, c.pitch, c.resolution, {}, serial);
        EXPECT_GT(expectPixelsAreSamples(volume, pooled, label), 0) << label;
        EXPECT_GT(expectPixelsAreSamples(volume, oneThread, label), 0) << label;
    }
}

/// A 6 × 5 × 8 stack of sagittal slices with two missing voxels: its columns run along
/// patient y, its rows down, its slices along −x or, `rightToLeft` false, along +x.
DICOMVolume sagittalVolume(bool rightToLeft) {
    GridVolume grid;
    grid.columns = 6;
    grid.rows = 5;
    grid.slices = 8;
    grid.origin = {4, -3, 6};
    grid.alongRow = {0, 1, 0};
    grid.alongColumn = {0, 0, -1};
    if (!rightToLeft) {
        grid.alongRow = {0, 0, -1};
        grid.alongColumn = {0, 1, 0};
    }
    grid.columnSpacing = 0.9;
    grid.rowSpacing = 1.2;
    grid.sliceSpacing = 0.7;
    return gridVolume(grid, [](int x, int y, int z) {
        if ((x == 2 && z == 3) || (y == 1 && z == 6)) return kMissingValue;
        return static_cast<float>(x * 17 - y * 3 + z * 29) * 0.43f;
    });
}

// Across sagittal slices, the rows of the axial and coronal planes run through the slices
// at one voxel of each: every pixel blends along z the two slice blends it falls between,
// which its neighbours share. Rows through the slices forwards and backwards, at pixel
// steps under and over a slice, on a row or column of voxels or within 1e-7 voxel of one,
// past the missing voxels and up to the first and last slices; on one thread and on several.
TEST(ResliceSamplingTest, RowsThroughTheSlicesAreTheSamples) {
    struct ThroughCase {
        DICOMPlane plane;
        int resolution;
        bool rightToLeft;  // the slices run against the rows' +x
        double voxel;      // the crosshair's voxel coordinate along the other in-slice axis
    };
    const ThroughCase cases[] = {
        {DICOMPlane::axial, 9, true, 2},       {DICOMPlane::axial, 23, true, 2 + 3e-8},
        {DICOMPlane::axial, 5, false, 0.4},    {DICOMPlane::axial, 16, false, 4 - 3e-8},
        {DICOMPlane::coronal, 12, true, 2},    {DICOMPlane::coronal, 4, true, 4.6},
        {DICOMPlane::coronal, 19, false, 1.7}, {DICOMPlane::coronal, 31, false, 3 + 3e-8},
    };
    const DICOMRowRunner serial = [](int rows, std::stop_token, const std::function<void(int)>& body) {
        for (int row = 0; row < rows; ++row) body(row);
    };
    for (const ThroughCase& c : cases) {
        const DICOMVolume volume = sagittalVolume(c.rightToLeft);
        // The axial plane keeps a row of voxels along patient z; the coronal one a column
        // along patient y, which the two stacks put on different voxel axes.
        DICOMVector voxel = volume.voxel(volume.center());
        const bool alongX = (c.plane == DICOMPlane::coronal) == c.rightToLeft;
        (alongX ? voxel.x : voxel.y) = c.voxel;
        const DICOMVector crosshair =
            volume.origin + volume.xStep * voxel.x + volume.yStep * voxel.y + volume.zStep * voxel.z;
        const std::string label = "plane " + std::to_string(static_cast<int>(c.plane)) + " resolution " +
                                  std::to_string(c.resolution) + (c.rightToLeft ? " right to left" : " left to right") +
                                  " at voxel " + std::to_string(c.voxel);
        const DICOMReslice pooled = reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, 0, 0, c.resolution);
        const DICOMReslice oneThread =
            reslice(volume, c.plane, crosshair, DICOMProjection::slice, 1, 0, 0, c.resolution, {}, serial);
        EXPECT_GT(expectPixelsAreSamples(volume, pooled, label), 0) << label;
        EXPECT_GT(expectPixelsAreSamples(volume, oneThread, label + " on one thread"), 0) << label;
    }
}

}  // namespace varnholt
