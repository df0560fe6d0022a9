// Thumbnails of the series strip: which frame a series shows, the rules of their look
// (the file's or the automatic window, never inverted, mirrored when the head is at the
// bottom), and keyed loads that are dropped when cancelled and freed when released.
#include "panels/dicom_thumbnails.h"

#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

using Kind = DICOMThumbnails::Kind;

// The spacing between columns comes before the spacing between rows, matching width before height.
// Without a direction the image has no geometry at all, which is a case of its own in the look
// table.
DICOMImage image(int width, int height, double columnSpacing, double rowSpacing,
                 std::optional<DICOMVector> row = std::nullopt) {
    DICOMImage result;
    result.width = width;
    result.height = height;
    result.columnSpacing = columnSpacing;
    result.rowSpacing = rowSpacing;
    // The width is widened before the multiplication, so the product is computed as size_t. The
    // pixels are all equal because the look tests depend on size, spacing and direction only.
    result.values = std::make_shared<std::vector<float>>(static_cast<std::size_t>(width) * height, 1.0f);
    // Only the second direction varies. It points down the picture, so a positive z, which is
    // towards the head in DICOM patient coordinates, puts the head at the bottom.
    if (row) result.geometry = DICOMGeometry{{0, 0, 0}, {1, 0, 0}, *row, columnSpacing, rowSpacing};
    return result;
}

TEST(ThumbnailFrame, MiddleDocumentFrameZero) {
    // The expected position is the document count halved and rounded down: 1 gives 0, 2 and 3 give
    // 1, and 4 gives 2. An even count therefore takes the later of its two middle documents.
    const struct {
        int documents, framesPerDocument, expected;
    } cases[] = {{1, 26, 0}, {2, 1, 1}, {3, 1, 1}, {4, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.documents << " documents");
        DICOMSeries series = memorySeries("s", c.documents);
        const DICOMFrame frame = seriesThumbnailFrame(series);
        // Compares shared pointers, so it has to be the very same document and not an equal copy.
        EXPECT_EQ(frame.document, series.documents[static_cast<std::size_t>(c.expected)]);
        EXPECT_EQ(frame.index, 0);
    }
}

// The ratio is the physical width over the physical height. For 512 by 256 pixels with spacings of
// 0.5 and 1.0 that is 256 over 256, so 1.0, and 256 by 256 pixels with the same spacings give 0.5.
struct LookCase {
    const char* name;
    DICOMImage image;
    bool tile;
    bool bitmap;  // the series thumbnail shows a picture
    double ratio;
    bool mirrored;
};

// Mirroring follows the z part of the direction, also when it is oblique as in 0.3, 0.2, 0.93. A
// spacing of zero would make the ratio 0, so that case expects no picture despite its tile, and a
// ratio of 1.0.
const LookCase kLookCases[] = {
    {"AxialHeadUp", image(64, 64, 1, 1, DICOMVector{0, 1, 0}), true, true, 1.0, false},
    {"SagittalHeadDown", image(64, 64, 1, 1, DICOMVector{0, 0, 1}), true, true, 1.0, true},
    {"SagittalFeetDown", image(64, 64, 1, 1, DICOMVector{0, 0, -1}), true, true, 1.0, false},
    {"MostlyTowardsTheHead", image(64, 64, 1, 1, DICOMVector{0.3, 0.2, 0.93}), true, true, 1.0, true},
    {"NoGeometry", image(64, 64, 1, 1), true, true, 1.0, false},
    {"HalfSpacingSquare", image(512, 256, 0.5, 1.0), true, true, 1.0, false},
    {"HalfSpacingHalfWide", image(256, 256, 0.5, 1.0), true, true, 0.5, false},
    {"NoTile", image(64, 32, 1, 1, DICOMVector{0, 0, 1}), false, false, 2.0, true},
    {"ZeroSpacing", image(64, 64, 0, 1), true, false, 1.0, false},
};

class ThumbnailLook : public testing::TestWithParam<LookCase> {};

TEST_P(ThumbnailLook, MatchesTable) {
    const LookCase& c = GetParam();
    std::optional<LightboxTile> tile;
    // The tile's pixels are left unset since only its size of 8 by 8 is looked at. That size tells
    // it apart from the earlier picture of 2 by 2.
    if (c.tile) tile = LightboxTile{QImage(8, 8, QImage::Format_RGBA8888)};

    const DICOMThumbnailLook series = seriesThumbnailLook(c.image, tile);
    EXPECT_EQ(series.bitmap.has_value(), c.bitmap);
    // Checked even where no picture exists: without a tile the series look still carries the ratio
    // 2.0 and the mirroring of its image.
    EXPECT_DOUBLE_EQ(series.ratio, c.ratio);
    EXPECT_EQ(series.mirrored, c.mirrored);

    // A slice keeps what it showed when no picture could be made.
    const DICOMThumbnailLook before{QImage(2, 2, QImage::Format_RGBA8888), 3.0, false};
    // The earlier look has a ratio of 3.0, which no table row produces, so a value that was
    // carried over cannot be mistaken for a new one. Picture, ratio and mirroring are replaced
    // together or kept together.
    const DICOMThumbnailLook slice = sliceThumbnailLook(before, c.image, tile);
    if (c.bitmap) {
        EXPECT_EQ(slice.bitmap->size(), QSize(8, 8));
        EXPECT_DOUBLE_EQ(slice.ratio, c.ratio);
        EXPECT_EQ(slice.mirrored, c.mirrored);
    } else {
        EXPECT_EQ(slice.bitmap->size(), QSize(2, 2));
        EXPECT_DOUBLE_EQ(slice.ratio, 3.0);
        EXPECT_FALSE(slice.mirrored);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbnailLook, testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// For a ratio of 2.0 in a square of 100 the height becomes 50, and half of the remaining 50 gives
// the offset of 25. In the square that starts at x = 10, a ratio of 0.5 gives a width of 50 and x
// = 10 + 25 = 35. A ratio of zero must give an empty rectangle.
TEST(ThumbnailRect, LargestOfItsAspectCentred) {
    EXPECT_EQ(thumbnailRect(QRectF(0, 0, 100, 100), 1.0), QRectF(0, 0, 100, 100));
    EXPECT_EQ(thumbnailRect(QRectF(0, 0, 100, 100), 2.0), QRectF(0, 25, 100, 50));
    EXPECT_EQ(thumbnailRect(QRectF(10, 0, 100, 100), 0.5), QRectF(35, 0, 50, 100));
    EXPECT_TRUE(thumbnailRect(QRectF(0, 0, 100, 100), 0.0).isEmpty());
}

class ThumbnailLoads : public WorkspaceTest {
protected:
    // Waits until no load is running and returns false if that does not happen within the limit.
    // It says nothing about success, since failed loads count as finished too, so callers still
    // have to look at the picture.
    bool settled(DICOMThumbnails& thumbnails) {
        return spinUntil([&] { return thumbnails.running() == 0; }, 10000);
    }
};

struct WindowCase {
    const char* name;
    std::optional<std::pair<std::string, std::string>> fileWindow;
};

class ThumbnailWindow : public ThumbnailLoads, public testing::WithParamInterface<WindowCase> {};

TEST_P(ThumbnailWindow, FileOrAutomaticWindowNeverInverted) {
    const WindowCase& c = GetParam();
    const auto series = show({TestSeries{.window = c.fileWindow}});
    const DICOMPaneRef pane = workspace->pane(0);
    ASSERT_TRUE(pane->image());
    // A copy taken before the pane is changed. The expected window and the reference picture are
    // both computed from it.
    const DICOMImage shown = *pane->image();
    // Whatever the pane shows does not reach the thumbnail.
    pane->setInverted(true);
    pane->setWindow(DICOMWindow{1, 1});

    DICOMThumbnails thumbnails(workspace.get());
    const QString key = QString::fromStdString(series[0].id);
    // The request only starts the load, so the look is read after the wait, under the same kind
    // and key.
    thumbnails.request(Kind::series, key, seriesThumbnailFrame(series[0]));
    ASSERT_TRUE(settled(thumbnails));
    const DICOMThumbnailLook look = thumbnails.look(Kind::series, key);
    ASSERT_TRUE(look.bitmap);
    // The window from the file wins, and the automatic one is used only when the file has none.
    const DICOMWindow expected = shown.defaultWindow ? *shown.defaultWindow : shown.autoWindow();
    // Makes sure the case tests what it claims to: the decoded image has a default window exactly
    // when one was written to the file.
    EXPECT_EQ(shown.defaultWindow.has_value(), c.fileWindow.has_value());
    // Uses the same size limit as the thumbnail, because pictures of different sizes could not be
    // equal.
    const auto reference = LightboxTile::make(shown, expected, false, kThumbnailLimit);
    ASSERT_TRUE(reference);
    // Both sides are brought to one format first, since QImage treats pictures of different
    // formats as different even when they look alike.
    EXPECT_EQ(look.bitmap->convertToFormat(QImage::Format_RGBA8888),
              reference->image.convertToFormat(QImage::Format_RGBA8888));
    // Gives the equality above its meaning: if the inverted picture were the same, that check
    // could not show that inversion is ignored.
    EXPECT_NE(
        look.bitmap->convertToFormat(QImage::Format_RGBA8888),
        LightboxTile::make(shown, expected, true, kThumbnailLimit)->image.convertToFormat(QImage::Format_RGBA8888));
}

const WindowCase kWindowCases[] = {
    {"FileWindow", std::pair<std::string, std::string>{"150", "80"}},
    {"AutomaticWindow", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ThumbnailWindow, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThumbnailLoads, SlicePictureIsFreedWhenReleasedAndLoadedAgain) {
    const auto series = show({TestSeries{.files = 3}});
    const DICOMFrame frame = workspace->pane(0)->frames()[1];
    const QString key = QString::fromStdString(frame.id());
    DICOMThumbnails thumbnails(workspace.get());

    // A load cancelled before it answers leaves nothing behind.
    thumbnails.request(Kind::slice, key, frame);
    // Relies on the request returning before its load has finished, so nothing that waits may come
    // between the two lines.
    EXPECT_TRUE(thumbnails.loading(Kind::slice, key));
    thumbnails.release(Kind::slice, key);
    EXPECT_FALSE(thumbnails.loading(Kind::slice, key));
    // Leaves time for a late answer to arrive, so that one which was not dropped would show up in
    // the next check.
    settle(100);
    EXPECT_FALSE(thumbnails.look(Kind::slice, key).bitmap);

    thumbnails.request(Kind::slice, key, frame);
    ASSERT_TRUE(settled(thumbnails));
    ASSERT_TRUE(thumbnails.look(Kind::slice, key).bitmap);
    thumbnails.release(Kind::slice, key);
    EXPECT_FALSE(thumbnails.look(Kind::slice, key).bitmap);
    // After the release the key is back to the default look, with its ratio of 1.0 as well as
    // without a picture.
    EXPECT_DOUBLE_EQ(thumbnails.look(Kind::slice, key).ratio, 1.0);
    // A released key is not blocked: the same request must load the picture once more.
    thumbnails.request(Kind::slice, key, frame);
    ASSERT_TRUE(settled(thumbnails));
    EXPECT_TRUE(thumbnails.look(Kind::slice, key).bitmap);

    // A series keeps its picture when its card goes away.
    const QString seriesKey = QString::fromStdString(series[0].id);
    thumbnails.request(Kind::series, seriesKey, seriesThumbnailFrame(series[0]));
    ASSERT_TRUE(settled(thumbnails));
    // The same call as for the slice, but with the series kind it must not discard the finished
    // picture.
    thumbnails.release(Kind::series, seriesKey);
    EXPECT_TRUE(thumbnails.look(Kind::series, seriesKey).bitmap);
}

TEST_F(ThumbnailLoads, AFrameThatCannotBeDecodedKeepsThePlaceholder) {
    const DICOMSeries series = memorySeries("nowhere", 2);
    DICOMWorkspaceTestSeam::setSeries(*workspace, {series});
    DICOMThumbnails thumbnails(workspace.get());
    // Both kinds are requested for documents that exist only in memory. Each failed load still has
    // to count as finished, otherwise the wait below would run into its limit.
    thumbnails.request(Kind::series, "nowhere", seriesThumbnailFrame(series));
    thumbnails.request(Kind::slice, "slice", DICOMFrame{series.documents[0], 0});
    ASSERT_TRUE(settled(thumbnails));
    EXPECT_FALSE(thumbnails.look(Kind::series, "nowhere").bitmap);
    EXPECT_FALSE(thumbnails.look(Kind::slice, "slice").bitmap);
}

}  // namespace
}  // namespace varnholt::test
