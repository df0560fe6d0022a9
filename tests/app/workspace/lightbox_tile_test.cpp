// Tiles are scaled down, never up, to a longest side of at most the limit.
#include "workspace/lightbox_tile.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace varnholt {

using varnholt::LightboxTile;

namespace {
DICOMImage flat(int width, int height) {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.values = std::make_shared<std::vector<float>>(static_cast<size_t>(width) * height, 1.0f);
    return image;
}
}  // namespace

TEST(LightboxTile, LongestSideStaysWithinTheLimit) {
    struct Case {
        int width, height, limit;
        QSize expected;
    };
    const Case cases[] = {
        {400, 300, 192, {192, 144}}, {300, 400, 192, {144, 192}},
        {448, 402, 768, {448, 402}},                            // smaller than the limit: unchanged
        {192, 100, 192, {192, 100}}, {2000, 3, 192, {192, 1}},  // a thin image keeps one row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " limit " << c.limit);
        const auto tile = LightboxTile::make(flat(c.width, c.height), {0, 4}, false, c.limit);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->image.size(), c.expected);
    }
}

TEST(LightboxTile, NoneWithoutABitmapOrALimit) {
    EXPECT_FALSE(LightboxTile::make(flat(4, 4), {0, 4}, false, 0));
    DICOMImage empty;
    EXPECT_FALSE(LightboxTile::make(empty, {0, 4}, false, 192));
}

}  // namespace varnholt
