// RGBA bytes to a bitmap: only a byte count of exactly width × height × 4 makes one.
#include "workspace/dicom_graphics.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace varnholt {

using varnholt::DICOMGraphics;

TEST(DICOMGraphics, RefusesSizesThatDoNotMatchTheBytes) {
    struct Case {
        const char* name;
        size_t bytes;
        int width;
        int height;
    };
    const Case cases[] = {
        {"zero width", 0, 0, 4},
        {"zero height", 0, 4, 0},
        {"negative sides", 16, -2, -2},
        {"one byte short", 15, 2, 2},
        {"one byte over", 17, 2, 2},
        // 65536 × 65536 × 4 wraps to 0 in 32 bits.
        {"product beyond 32 bits", 0, 65536, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DICOMGraphics::bitmap(std::vector<uint8_t>(c.bytes, 7), c.width, c.height));
    }
}

TEST(DICOMGraphics, KeepsRowsTopToBottomWithAlphaLast) {
    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128,  // top row
                                       70, 80, 90, 255, 1,  2,  3,  0};   // bottom row
    // Copied from the bytes, or made over bytes handed over (which it then keeps alive).
    std::vector<uint8_t> handed = rgba;
    std::optional<QImage> kept = DICOMGraphics::bitmap(std::move(handed), 2, 2);
    handed = std::vector<uint8_t>(16, 0);
    for (const auto& bitmap : {DICOMGraphics::bitmap(rgba, 2, 2), kept}) {
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->format(), QImage::Format_RGBA8888);
        EXPECT_EQ(bitmap->size(), QSize(2, 2));
        EXPECT_EQ(bitmap->pixel(1, 0), qRgba(40, 50, 60, 128));
        EXPECT_EQ(bitmap->pixel(0, 1), qRgba(70, 80, 90, 255));
    }
    const QImage copy = *kept;
    kept.reset();
    EXPECT_EQ(copy.pixel(1, 1), qRgba(1, 2, 3, 0));
}

}  // namespace varnholt
