// Tiles are reduced, never enlarged, to a longest side of at most the limit, by integer
// arithmetic; they carry the frame's physical aspect and its directions, and refuse a
// spacing that gives no aspect.
#include "workspace/lightbox_tile.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace varnholt {

namespace {
// A uniform image without geometry, for tests where only the size, the spacing or the number of
// samples matters. The width is widened to size_t before the multiplication, so the sample count
// is not computed in int.
DICOMImage flat(int width, int height) {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.values = std::make_shared<std::vector<float>>(static_cast<size_t>(width) * height, 1.0f);
    return image;
}

// The column direction stays along x and only the row direction varies. The rows used below have
// no x part, so the two are perpendicular.
DICOMImage withRow(DICOMVector row) {
    DICOMImage image = flat(4, 4);
    DICOMGeometry geometry;
    geometry.column = {1, 0, 0};
    geometry.row = row;
    image.geometry = geometry;
    return image;
}
}  // namespace

TEST(LightboxTile, LongestSideStaysWithinTheLimit) {
    struct Case {
        int width, height, limit;
        QSize expected;
        QImage::Format format;
    };
    // The shorter side is scaled by limit / longest side and truncated: 300 * 192 / 400 = 144. For
    // 3000x2 at 192 that gives 2 * 192 / 3000 = 0, which is raised to 1. The format tells the two
    // paths apart: RGBA8888 is the bitmap passed on as it is, RGBX8888 one redrawn smaller.
    const Case cases[] = {
        {400, 300, 192, {192, 144}, QImage::Format_RGBX8888},
        {300, 400, 192, {144, 192}, QImage::Format_RGBX8888},
        {448, 402, 768, {448, 402}, QImage::Format_RGBA8888},  // smaller than the limit: the bitmap itself
        {512, 512, 768, {512, 512}, QImage::Format_RGBA8888},
        {192, 100, 192, {192, 100}, QImage::Format_RGBA8888},  // exactly the limit: not redrawn
        {1024, 512, 768, {768, 384}, QImage::Format_RGBX8888},
        {1000, 999, 768, {768, 767}, QImage::Format_RGBX8888},  // 767.2 truncated
        {2000, 3, 768, {768, 1}, QImage::Format_RGBX8888},
        {3000, 2, 192, {192, 1}, QImage::Format_RGBX8888},  // a thin image keeps one row
        {2000, 3, 192, {192, 1}, QImage::Format_RGBX8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " limit " << c.limit);
        const auto tile = LightboxTile::make(flat(c.width, c.height), {0, 4}, false, c.limit);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->image.size(), c.expected);
        EXPECT_EQ(tile->image.format(), c.format);
    }
}

// Checks the content of a reduced tile, where the size test checks only its shape. The samples 0
// and 100 lie far to either side of the window at 50, so they come out as pure black and pure
// white.
TEST(LightboxTile, ReductionKeepsTheImage) {
    // Left half black, right half white under the window: so it stays after the reduction.
    DICOMImage image = flat(1024, 512);
    auto values = std::make_shared<std::vector<float>>(1024 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) (*values)[static_cast<size_t>(y) * 1024 + x] = x < 512 ? 0.0f : 100.0f;
    image.values = values;
    const auto tile = LightboxTile::make(image, {50, 10}, false, 768);
    ASSERT_TRUE(tile);
    // The tile is 768 wide, so the halves meet at x = 384. Pixel 10 comes from about source column
    // 13 and pixel 700 from about 933, both far enough from the edge not to be blended with the
    // other half.
    EXPECT_EQ(qGray(tile->image.pixel(10, 100)), 0);
    EXPECT_EQ(qGray(tile->image.pixel(700, 100)), 255);
    const auto inverted = LightboxTile::make(image, {50, 10}, true, 768);
    ASSERT_TRUE(inverted);
    EXPECT_EQ(qGray(inverted->image.pixel(10, 100)), 255);
}

TEST(LightboxTile, ReductionAveragesFineDetail) {
    // One-pixel stripes reduced seven times: every tile pixel is a mix of black and white,
    // never a single stripe picked out.
    DICOMImage image = flat(1344, 4);
    auto values = std::make_shared<std::vector<float>>(1344 * 4);
    // i % 1344 is the column, so the stripes run straight down through all four rows.
    for (size_t i = 0; i < values->size(); ++i) (*values)[i] = (i % 1344) % 2 == 0 ? 0.0f : 100.0f;
    image.values = values;
    const auto tile = LightboxTile::make(image, {50, 10}, false, 192);
    ASSERT_TRUE(tile);
    // 1344 / 192 = 7 source columns go into each tile pixel. The height would be 4 * 192 / 1344 =
    // 0 and is kept at 1.
    ASSERT_EQ(tile->image.size(), QSize(192, 1));
    for (int x = 0; x < 192; ++x) {
        const int grey = qGray(tile->image.pixel(x, 0));
        // Seven stripes hold three of one colour and four of the other, so a plain average is
        // about 109 or 146. The bounds leave room for uneven weights at the edges but exclude 0
        // and 255, which picking a single column would give.
        EXPECT_GT(grey, 70) << x;
        EXPECT_LT(grey, 185) << x;
    }
}

TEST(LightboxTile, RatioFromTheSpacing) {
    struct Case {
        const char* name;
        int width, height;
        double columnSpacing, rowSpacing;
        std::optional<double> ratio;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ratio is width * columnSpacing over height * rowSpacing: 200 * 0.8 / (100 * 0.8) = 2. A
    // spacing that is zero, negative, infinite or undefined must give no tile at all, not a tile
    // with a default ratio.
    const Case cases[] = {
        {"square pixels", 256, 256, 1, 1, 1.0},
        {"half as wide", 256, 256, 0.5, 1.0, 0.5},
        {"wide image", 200, 100, 0.8, 0.8, 2.0},
        {"zero column spacing", 8, 8, 0, 1, std::nullopt},
        {"zero row spacing", 8, 8, 1, 0, std::nullopt},
        {"negative spacing", 8, 8, -1, 1, std::nullopt},
        {"infinite spacing", 8, 8, infinity, 1, std::nullopt},
        {"undefined spacing", 8, 8, nan, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DICOMImage image = flat(c.width, c.height);
        image.columnSpacing = c.columnSpacing;
        image.rowSpacing = c.rowSpacing;
        const auto tile = LightboxTile::make(image, {0, 4}, false, 192);
        ASSERT_EQ(tile.has_value(), c.ratio.has_value());
        if (tile) EXPECT_DOUBLE_EQ(tile->ratio, *c.ratio);
    }
}

TEST(LightboxTile, SuperiorAtBottomFromTheRowDirection) {
    struct Case {
        const char* name;
        DICOMVector row;
        bool superiorAtBottom;
    };
    // The z part of the row direction decides, with its sign. Of the two tilted rows, 0.8 along z
    // against 0.6 along y counts as superior, and the swapped values do not.
    const Case cases[] = {
        {"axial, rows posterior", {0, 1, 0}, false},        {"rows towards the head", {0, 0, 1}, true},
        {"rows towards the feet", {0, 0, -1}, false},       {"tilted, mostly superior", {0, 0.6, 0.8}, true},
        {"tilted, mostly posterior", {0, 0.8, 0.6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tile = LightboxTile::make(withRow(c.row), {0, 4}, false, 192);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->superiorAtBottom, c.superiorAtBottom);
        ASSERT_TRUE(tile->row);
        EXPECT_EQ(*tile->row, c.row);
        EXPECT_EQ(*tile->column, DICOMVector(1, 0, 0));
    }
    // Without geometry the tile is still made: the flag falls back to false and both directions
    // stay empty.
    const auto plain = LightboxTile::make(flat(4, 4), {0, 4}, false, 192);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->superiorAtBottom);
    EXPECT_FALSE(plain->column);
    EXPECT_FALSE(plain->row);
}

// Three inputs that must give no tile: a limit of 0, a default-constructed image, and a 4x4 image
// with 15 samples where 16 are needed.
TEST(LightboxTile, NoneWithoutABitmapOrALimit) {
    EXPECT_FALSE(LightboxTile::make(flat(4, 4), {0, 4}, false, 0));
    DICOMImage empty;
    EXPECT_FALSE(LightboxTile::make(empty, {0, 4}, false, 192));
    DICOMImage short_ = flat(4, 4);
    short_.values = std::make_shared<std::vector<float>>(15, 1.0f);  // one sample missing
    EXPECT_FALSE(LightboxTile::make(short_, {0, 4}, false, 192));
}

}  // namespace varnholt
