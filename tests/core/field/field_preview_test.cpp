// The preview of the field centre: a windowed sagittal slice through the point, and the
// point's position in it as fractions of the width and height, which is where the
// point's own voxels show.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <stop_token>

#include "core/volume/reslice_volumes.h"
#include "field/field_preparation.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

const DICOMWindow kWindow{500, 1000};

/// 20 × 40 × 60 unit voxels, 0 but for a bright 3³ cube round voxel (10, y, z).
DICOMVolume blobVolume(int y, int z) {
    return unitVolume(20, 40, 60, [=](int vx, int vy, int vz) {
        return std::abs(vx - 10) <= 1 && std::abs(vy - y) <= 1 && std::abs(vz - z) <= 1 ? 1000.0f : 0.0f;
    });
}

TEST(FieldPreview, ThePositionIsWhereThePointShows) {
    const struct {
        int y, z;
        double x, yFraction;  // roughly: y runs from 0 to 39 left to right, z from 59 down to 0
    } cases[] = {{30, 12, 0.77, 0.80}, {8, 50, 0.21, 0.15}};
    for (const auto& c : cases) {
        const std::optional<FieldPreview> preview =
            fieldPreview(blobVolume(c.y, c.z), {10, double(c.y), double(c.z)}, kWindow);
        ASSERT_TRUE(preview.has_value());
        ASSERT_EQ(preview->rgba.size(), static_cast<std::size_t>(preview->width) * preview->height * 4);
        EXPECT_NEAR(preview->x, c.x, 0.03) << c.y;
        EXPECT_NEAR(preview->y, c.yFraction, 0.03) << c.z;

        // The centre of the bright pixels, in pixel coordinates (pixel centres at i + 0.5).
        double sumX = 0, sumY = 0, count = 0;
        for (int row = 0; row < preview->height; ++row)
            for (int column = 0; column < preview->width; ++column)
                if (preview->rgba[(static_cast<std::size_t>(row) * preview->width + column) * 4] > 127) {
                    sumX += column + 0.5;
                    sumY += row + 0.5;
                    ++count;
                }
        ASSERT_GT(count, 0);
        EXPECT_NEAR(sumX / count, preview->x * preview->width, 1.0) << c.y;
        EXPECT_NEAR(sumY / count, preview->y * preview->height, 1.0) << c.z;
    }
}

TEST(FieldPreview, PassesOnCancellation) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(fieldPreview(blobVolume(20, 30), {10, 20, 30}, kWindow, stop.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
