// The display-bitmap cache: stored bitmaps under an opaque key within a FIFO byte budget,
// oversize bitmaps served unstored, cancelled or impossible requests answer none and
// change nothing, and previews that store nothing and fall back to the image's own window.
#include "workspace/dicom_raster_cache.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "spin_until.h"

namespace varnholt {

using varnholt::DICOMRasterCache;
using varnholt::DICOMRasterCacheCore;
using varnholt::LightboxTile;
using varnholt::test::spinUntil;

namespace {

/// A grey ramp of width × height values 0, 1, 2, …
DICOMImage ramp(int width, int height) {
    // Row after row the values count up, so ramp(4, 3) holds 0 to 11 and the pixel at column x of
    // row y is y × width + x. The cast to size_t comes before the multiplication, so the product
    // is not formed in int.
    DICOMImage image;
    image.width = width;
    image.height = height;
    auto values = std::make_shared<std::vector<float>>(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < values->size(); ++i) (*values)[i] = static_cast<float>(i);
    image.values = std::move(values);
    return image;
}

const DICOMWindow kWindow{8, 16};

}  // namespace

TEST(RasterCache, HitReturnsTheStoredBitmapAndCountsHeightTimesRowBytes) {
    DICOMRasterCacheCore cache(DICOMRasterCacheCore::kDefaultLimit);
    // The bitmap takes 4 bytes per pixel, so a row of 4 pixels is 16 bytes and 3 rows make the 48
    // bytes expected below.
    const auto first = cache.image("k", ramp(4, 3), kWindow, false, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(4, 3));
    EXPECT_EQ(cache.bytes(), 3 * 16);
    // Another image under the same key: the key alone decides.
    const auto second = cache.image("k", ramp(5, 5), kWindow, false, {});
    ASSERT_TRUE(second);
    // QImage copies share their cacheKey until one is modified, so equal keys show that the stored
    // bitmap came back and the 5 × 5 image was not rendered.
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
    EXPECT_EQ(cache.count(), 1u);
}

TEST(RasterCache, EvictsOldestFirstWithoutRefreshOnAHit) {
    // Each 4 × 4 bitmap costs 4 rows × 16 bytes = 64, so the fourth one would bring the total to
    // 256 against a budget of 192.
    DICOMRasterCacheCore cache(3 * 64);  // three 4 × 4 bitmaps
    for (const char* key : {"a", "b", "c"}) cache.image(key, ramp(4, 4), kWindow, false, {});
    EXPECT_EQ(cache.bytes(), 192);                     // exactly at the budget
    cache.image("a", ramp(4, 4), kWindow, false, {});  // a hit
    // The hit on "a" left it the oldest entry, so "a" is the one dropped for "d".
    cache.image("d", ramp(4, 4), kWindow, false, {});
    EXPECT_FALSE(cache.holds("a"));
    EXPECT_TRUE(cache.holds("b"));
    EXPECT_TRUE(cache.holds("d"));
    // A bitmap of twice the size makes room for itself by dropping the two oldest.
    cache.image("e", ramp(8, 4), kWindow, false, {});
    // 8 × 4 pixels cost 4 × 32 = 128 bytes. Dropping "b" alone would leave 128 + 128 = 256, so "c"
    // has to go as well, and "d" and "e" then fill the 192 exactly.
    EXPECT_FALSE(cache.holds("b"));
    EXPECT_FALSE(cache.holds("c"));
    EXPECT_TRUE(cache.holds("d"));
    EXPECT_EQ(cache.bytes(), 64 + 128);
}

TEST(RasterCache, RequestsThatStoreNothing) {
    std::stop_source stopped;
    stopped.request_stop();
    DICOMImage broken = ramp(4, 4);
    broken.values = std::make_shared<std::vector<float>>(3);  // fewer values than pixels
    struct Case {
        const char* name;
        DICOMImage image;
        std::stop_token stop;
        bool answered;
    };
    const Case cases[] = {
        {"cancelled", ramp(4, 4), stopped.get_token(), false},
        {"no bitmap can be made", broken, {}, false},
        {"bitmap above the budget", ramp(8, 8), {}, true},  // 256 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte less than the 8 × 8 bitmap needs (8 rows × 32 = 256), while the 64 bytes of
        // "kept" fit easily.
        DICOMRasterCacheCore cache(255);
        cache.image("kept", ramp(4, 4), kWindow, false, {});
        const auto bitmap = cache.image("new", c.image, kWindow, false, c.stop);
        EXPECT_EQ(bitmap.has_value(), c.answered);
        EXPECT_FALSE(cache.holds("new"));
        // An oversize bitmap must not push others out on its way through, since it could not be
        // stored even in an empty cache.
        EXPECT_TRUE(cache.holds("kept"));
        EXPECT_EQ(cache.bytes(), 64);
    }
}

TEST(RasterCache, PreviewUsesTheImagesOwnWindowBeforeTheAutomaticOne) {
    DICOMImage image = ramp(16, 16);  // values 0 … 255
    const DICOMWindow own{20, 10};
    // A missing tile is recorded as a failure and replaced by a null QImage, so the comparisons go
    // on without dereferencing an empty optional.
    const auto pixels = [](const std::optional<LightboxTile>& tile) {
        EXPECT_TRUE(tile);
        return tile ? tile->image : QImage();
    };
    const auto automatic = pixels(LightboxTile::make(image, image.autoWindow(), false, 192));
    const auto given = pixels(LightboxTile::make(image, kWindow, false, 192));

    // Neither a requested window nor one in the image: the automatic one is used. The next check
    // shows that a requested window is taken as given.
    EXPECT_EQ(pixels(DICOMRasterCacheCore::preview(image, std::nullopt, false, 192, {})), automatic);
    EXPECT_EQ(pixels(DICOMRasterCacheCore::preview(image, kWindow, false, 192, {})), given);
    image.defaultWindow = own;
    const auto withOwn = pixels(DICOMRasterCacheCore::preview(image, std::nullopt, false, 192, {}));
    EXPECT_EQ(withOwn, pixels(LightboxTile::make(image, own, false, 192)));
    // Without this difference the check above would also pass if preview ignored the image's own
    // window.
    EXPECT_NE(withOwn, automatic);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(DICOMRasterCacheCore::preview(image, std::nullopt, false, 192, stopped.get_token()));
}

TEST(RasterCache, QueuedRequestsAnswerOnTheReceiversThread) {
    DICOMRasterCache cache;
    QObject receiver;
    std::stop_source stopped;
    stopped.request_stop();

    std::vector<std::optional<QImage>> bitmaps;
    const auto collect = [&](std::optional<QImage> bitmap) { bitmaps.push_back(bitmap); };
    // A cancelled request still calls back, with an empty optional. The wait below counts on that,
    // and reading it as bitmaps[0] counts on answers arriving in the order of the requests.
    cache.image("cancelled", ramp(4, 4), kWindow, false, stopped.get_token(), &receiver, collect);
    cache.image("shown", ramp(4, 4), kWindow, true, {}, &receiver, collect);
    std::optional<LightboxTile> tile;
    cache.preview(ramp(400, 300), std::nullopt, false, 192, {}, &receiver,
                  [&](std::optional<LightboxTile> t) { tile = t; });
    // Fatal on a timeout, because the lines below index bitmaps and dereference tile.
    ASSERT_TRUE(spinUntil([&] { return bitmaps.size() == 2 && tile.has_value(); }));
    EXPECT_FALSE(bitmaps[0]);
    EXPECT_TRUE(bitmaps[1]);
    // The longer side is brought to 192 and the other follows: 300 × 192 / 400 = 144.
    EXPECT_EQ(tile->image.size(), QSize(192, 144));
    EXPECT_EQ(cache.count(), 1u);  // the cancelled request and the preview stored nothing
    EXPECT_EQ(cache.bytes(), 64);

    bool cleared = false;
    cache.clear(&receiver, [&] { cleared = true; });
    ASSERT_TRUE(spinUntil([&] { return cleared; }));
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace varnholt
