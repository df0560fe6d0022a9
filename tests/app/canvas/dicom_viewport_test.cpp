// Fit, pan clamp, display transform, pane rule, defined samples, finding-plane pixels and
// the bitmap key of the slice canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "canvas/dicom_viewport.h"

namespace varnholt {
namespace {

// Builds an image whose samples are all 1. With the default spacing a pixel is 1 mm, so sizes in
// pixels and in millimetres agree. It gets no geometry, so no automatic flip interferes unless a
// test sets one.
DICOMImage plainImage(int width, int height, double columnSpacing = 1, double rowSpacing = 1) {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.columnSpacing = columnSpacing;
    image.rowSpacing = rowSpacing;
    image.calibrated = true;
    image.values = std::make_shared<const std::vector<float>>(static_cast<size_t>(width * height), 1.0f);
    return image;
}

// Only the directions matter to these tests, so the origin is zero and both spacings are 1. The
// second vector is the way the image runs as the row number grows.
DICOMGeometry geometryWithRow(DICOMVector column, DICOMVector row) {
    return DICOMGeometry{{0, 0, 0}, column, row, 1, 1};
}

// The tolerance absorbs rounding from scaling and rotation. A failure is reported at these lines,
// so a caller that loops over a table has to add a trace to show which row failed.
void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// The inset is 4% of the panel's shorter side, at most 8. The fitted scale is the smaller of the
// two ratios of free length to content length.
TEST(DICOMViewport, FitsTheImageInsideTheInset) {
    struct Case {
        QSizeF panel;
        QSizeF physical;
        int rotation;
        double inset;
        double fitted;
    };
    // For 100 × 50 the inset is 0.04 · 50 = 2, and the height decides: (50 − 4) / 100 = 0.46.
    // Content of no size is divided by 0.000001 instead of zero, and a panel with a zero or
    // negative side gives scale 0, never a negative one.
    const Case cases[] = {
        {{100, 50}, {100, 100}, 0, 2, 46.0 / 100},
        {{300, 400}, {100, 100}, 0, 8, 284.0 / 100},  // 0.04 · 300 = 12, capped at 8
        {{0, 0}, {100, 100}, 0, 0, 0},
        {{256, 256}, {256, 256}, 0, 8, 0.9375},
        {{400, 200}, {100, 300}, 90, 8, 384.0 / 300},  // turned: 300 wide, 100 high
        {{10, 10}, {0, 0}, 0, 0.4, (10 - 0.8) / 0.000001},
        {{-20, 40}, {10, 10}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DICOMViewport viewport(c.panel, c.physical, c.rotation);
        EXPECT_DOUBLE_EQ(viewport.inset, c.inset) << c.panel.width() << "x" << c.panel.height();
        EXPECT_NEAR(viewport.fitted, c.fitted, 1e-9) << c.panel.width() << "x" << c.panel.height();
    }
}

TEST(DICOMViewport, QuarterTurnsExchangeTheContentSides) {
    const struct {
        int rotation;
        bool exchanged;
    } cases[] = {{0, false}, {90, true}, {180, false}, {270, true}, {-90, true}, {-180, false}, {450, true}};
    // Only an odd number of quarter turns exchanges the sides, whatever the sign or size of the
    // angle: 450° is five quarters, −180° is two.
    for (const auto& c : cases) {
        const DICOMViewport viewport({300, 300}, {100, 40}, c.rotation);
        EXPECT_EQ(viewport.content, c.exchanged ? QSizeF(40, 100) : QSizeF(100, 40)) << c.rotation;
    }
}

TEST(DICOMViewport, ClampsThePanPerAxis) {
    // 512 x 512 pixels of 0.5 mm in 256 x 256 points: fitted 0.9375, at zoom 2 the image is
    // 480 points across the 240 free points, so it may move 120 either way.
    const DICOMViewport viewport({256, 256}, {256, 256}, 0);
    // The bound on each axis is half the difference between the image's length on screen and the
    // free length, taken without its sign. At zoom 0.5 that is |120 − 240| / 2 = 60, so a small
    // image can move too.
    const struct {
        QPointF pan;
        double zoom;
        QPointF clamped;
    } cases[] = {
        {{500, -500}, 2, {120, -120}},
        {{50, -70}, 2, {50, -70}},
        {{30, 0}, 1, {0, 0}},         // fills the free area exactly: no room
        {{300, 300}, 0.5, {60, 60}},  // a small image moves inside the free margin
    };
    for (const auto& c : cases) expectNear(viewport.offset(c.pan, c.zoom), c.clamped);

    // The height limits the fit here, so the 184-point image fills the free height and cannot move
    // vertically, but has 384 − 184 = 200 points to spare across, 100 on either side.
    const DICOMViewport wide({400, 200}, {100, 100}, 0);  // fitted 1.84, 184 points tall
    expectNear(wide.offset({1000, 1000}, 1), {(384 - 184) / 2.0, 0});
}

// Whole numbers are pixel centres, so the middle of 4 × 2 pixels is (1.5, 0.5), and that point
// stays at the panel's centre under each flip, turn and zoom below.
TEST(DICOMDisplayTransform, MapsPixelsThroughSpacingFlipsRotationAndPan) {
    // 4 x 2 pixels of 2 x 1 mm: 8 x 2 mm in a 108 x 108 panel, inset 4.32, fitted 12.42.
    const DICOMImage image = plainImage(4, 2, 2, 1);
    const QSizeF panel(108, 108);
    // Points per millimetre at zoom 1. One column is 2 mm wide and moves a point by 2s; one row is
    // 1 mm high and moves it by s.
    const double s = (108 - 2 * 4.32) / 8;
    const QPointF centre(54, 54);
    // The order of flip and turn shows in the result. Mirrored first, +x becomes −x, and the
    // quarter turn then sends it up; turning alone sends +x down.
    const struct {
        const char* name;
        DICOMPaneView view;
        QPointF pixel;
        QPointF screen;
    } cases[] = {
        {"centre", {}, {1.5, 0.5}, centre},
        {"right", {}, {2.5, 0.5}, centre + QPointF(2 * s, 0)},
        {"down", {}, {1.5, 1.5}, centre + QPointF(0, s)},
        {"zoom", {2, 0, false, false}, {2.5, 0.5}, centre + QPointF(4 * s, 0)},
        {"mirrored", {1, 0, true, false}, {2.5, 0.5}, centre - QPointF(2 * s, 0)},
        {"upside down", {1, 0, false, true}, {1.5, 1.5}, centre - QPointF(0, s)},
        // Turned, the content is 2 x 8 mm and still fitted by its 8 mm side.
        {"quarter turn: +x goes down", {1, 90, false, false}, {2.5, 0.5}, centre + QPointF(0, 2 * s)},
        {"flip before turning", {1, 90, true, false}, {2.5, 0.5}, centre - QPointF(0, 2 * s)},
        {"half turn", {1, 180, false, false}, {1.5, 1.5}, centre - QPointF(0, s)},
        {"minus a quarter", {1, -90, false, false}, {2.5, 0.5}, centre - QPointF(0, 2 * s)},
    };
    for (const auto& c : cases) {
        const QTransform transform = displayTransform(panel, image, c.view, {});
        // Names the table row in failures raised inside expectNear, which cannot tell the rows
        // apart itself.
        SCOPED_TRACE(c.name);
        expectNear(transform.map(c.pixel), c.screen);
        EXPECT_TRUE(transform.isInvertible()) << c.name;
    }
}

// The image is flipped automatically when its rows run towards the head, and the view's vertical
// flip is applied on top of that, so the two cancel out.
TEST(DICOMDisplayTransform, PutsTheHeadUpUnlessTheVerticalFlipIsOn) {
    DICOMImage sagittal = plainImage(10, 10);
    sagittal.geometry = geometryWithRow({0, 1, 0}, {0.1, 0.2, 0.97});  // rows run towards the head
    const QSizeF panel(100, 100);
    // The first and the last row in the middle column; comparing their screen heights tells which
    // end is up, and screen y grows downwards.
    const QPointF top(4.5, 0), bottom(4.5, 9);
    const QTransform headUp = displayTransform(panel, sagittal, {}, {});
    EXPECT_GT(headUp.map(top).y(), headUp.map(bottom).y());  // row 0 (feet) at the bottom
    // The view's flip undoes the automatic one, so row 0, the feet, is back at the top.
    const QTransform headDown = displayTransform(panel, sagittal, {1, 0, false, true}, {});
    EXPECT_LT(headDown.map(top).y(), headDown.map(bottom).y());

    // Rows along +z are flipped and rows along −z are not. An oblique row is flipped when z
    // clearly leads (0.79 against 0.6), but not when it merely equals another component (0.7 and
    // 0.7).
    const struct {
        DICOMVector row;
        bool flipped;
    } rows[] = {
        {{0, 0, 1}, true}, {{0, 0, -1}, false}, {{0.7, 0, 0.7}, false}, {{0.6, 0.1, 0.79}, true}, {{0, 1, 0}, false}};
    for (const auto& r : rows) {
        DICOMImage image = plainImage(2, 2);
        image.geometry = geometryWithRow({1, 0, 0}, r.row);
        EXPECT_EQ(automaticVerticalFlip(image), r.flipped) << r.row.x << "," << r.row.y << "," << r.row.z;
    }
    EXPECT_FALSE(automaticVerticalFlip(plainImage(2, 2)));  // no geometry
}

TEST(DICOMDisplayTransform, PanIsClampedAndInversionIsChecked) {
    const DICOMImage image = plainImage(100, 100);
    const QSizeF panel(116, 116);  // inset 4.64: the image fills the free area at zoom 1
    const QTransform zoomed = displayTransform(panel, image, {2, 0, false, false}, {1000, -5});
    // Free length 116 − 9.28 = 106.72 and image length 213.44 at zoom 2, so the bound is 53.36.
    // The pan of 1000 is cut to it, while −5 lies within it and stays.
    const double bound = std::abs((116 - 2 * 4.64) - 100 * (116 - 2 * 4.64) / 100 * 2) / 2;
    // (49.5, 49.5) is the middle of 100 pixels, so it lands on the panel's centre, 58, moved by
    // the clamped pan alone.
    expectNear(zoomed.map(QPointF(49.5, 49.5)), QPointF(58 + bound, 58 - 5));
    const auto back = imagePixel(zoomed, zoomed.map(QPointF(12, 34)));
    ASSERT_TRUE(back);
    expectNear(*back, {12, 34});

    // An empty panel scales the image to nothing: there is no way back to pixels.
    EXPECT_FALSE(imagePixel(displayTransform({0, 0}, image, {}, {}), {0, 0}));
}

TEST(DICOMCanvasGeometry, CoveredOnlyOverFiniteSamples) {
    DICOMImage image = plainImage(3, 2);
    auto values = std::vector<float>(6, 5.0f);
    // Samples lie row by row, so index 4 is 1 · 3 + 1, the second pixel of the second row.
    values[4] = std::numeric_limits<float>::quiet_NaN();  // pixel (1, 1)
    image.values = std::make_shared<const std::vector<float>>(values);
    // A pixel reaches half a pixel around its centre. The low edge −0.5 counts as inside and the
    // high edge, 2.5 across or 1.5 down, as outside. A point that is not a number is never
    // covered.
    const struct {
        QPointF point;
        bool covered;
    } cases[] = {
        {{-0.5, -0.5}, true},       {{2.49, 1.49}, true}, {{2.5, 0}, false},
        {{0, 1.5}, false},          {{-0.51, 0}, false},  {{1, 1}, false},  // the missing sample
        {{0.5, 0.5}, false},                                                // rounds away from zero onto (1, 1)
        {{0.49, 0.5}, true},                                                // (0, 1)
        {{std::nan(""), 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(covered(image, c.point), c.covered) << c.point.x() << "," << c.point.y();

    // One pixel of three samples, the second of them missing.
    DICOMImage colour = plainImage(1, 1);
    colour.components = 3;
    colour.values = std::make_shared<const std::vector<float>>(std::vector<float>{1, std::nanf(""), 3});
    EXPECT_TRUE(covered(colour, {0, 0}));  // only the first sample counts
    // The size promises four samples but the list is empty, so the answer must come from the
    // list's length and not from width and height alone.
    DICOMImage empty = plainImage(2, 2);
    empty.values = std::make_shared<const std::vector<float>>();
    EXPECT_FALSE(covered(empty, {0, 0}));  // no samples behind the size
}

// The rules apply in order: a given panel number wins, then a reslice equal to one of the known
// planes, and last the flag, which gives 1 or 0.
TEST(DICOMCanvasGeometry, PaneIndexFromPanelResliceOrPosition) {
    DICOMReslice axial, coronal;
    axial.u = {1, 0, 0};
    axial.v = {0, 1, 0};
    coronal.u = {1, 0, 0};
    coronal.v = {0, 0, -1};
    const std::map<DICOMPlane, DICOMReslice> reslices{{DICOMPlane::axial, axial}, {DICOMPlane::coronal, coronal}};
    EXPECT_EQ(canvasPaneIndex(2, coronal, reslices, true), 2);
    // The flags here and in the next line would give the opposite answers, which shows that a
    // matching plane comes before the flag.
    EXPECT_EQ(canvasPaneIndex(std::nullopt, coronal, reslices, false), 1);
    EXPECT_EQ(canvasPaneIndex(std::nullopt, axial, reslices, true), 0);
    // A slight tilt is enough to match no plane, so the flag decides and false gives 0.
    DICOMReslice tilted = coronal;
    tilted.v = {0, 0.1, -0.99};
    EXPECT_EQ(canvasPaneIndex(std::nullopt, tilted, reslices, false), 0);
    EXPECT_EQ(canvasPaneIndex(std::nullopt, std::nullopt, reslices, true), 1);
    EXPECT_EQ(canvasPaneIndex(std::nullopt, std::nullopt, {}, false), 0);
}

// The text has the fewest digits that read back as the same double. Whole numbers keep ".0", but a
// number written with an exponent gets no point added.
TEST(DICOMPixelKey, ShortestDecimalKeepsAPointOnWholeNumbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {40, "40.0"}, {400, "400.0"},           {-3, "-3.0"},     {0, "0.0"},      {0.5, "0.5"},
        {0.1, "0.1"}, {1234.5678, "1234.5678"}, {-0.25, "-0.25"}, {1e20, "1e+20"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text);
}

TEST(DICOMPixelKey, JoinsTheNineFields) {
    const QUuid study = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    const QString frame = QStringLiteral("file:///data/a.dcm#0");
    // The identifier is written in capitals without braces. The two doubles go through the
    // shortest decimal form, so 40 reads "40.0", while the integer 3 stays "3".
    EXPECT_EQ(pixelKey(study, frame, 3, false, {40, 400, false, false}, false),
              "3F2504E0-4F89-11D3-9A0C-0305E82C3301|file:///data/a.dcm#0|3|false|40.0|400.0|false|false|false");
    EXPECT_EQ(pixelKey(study, frame, 0, true, {-12.5, 1, true, true}, true),
              "3F2504E0-4F89-11D3-9A0C-0305E82C3301|file:///data/a.dcm#0|0|true|-12.5|1.0|true|true|true");
    // Every field takes part: a change of any one of them names another bitmap.
    const QString base = pixelKey(study, frame, 3, false, {40, 400, false, false}, false);
    EXPECT_NE(base, pixelKey(QUuid::createUuid(), frame, 3, false, {40, 400, false, false}, false));
    EXPECT_NE(base, pixelKey(study, frame + "1", 3, false, {40, 400, false, false}, false));
    EXPECT_NE(base, pixelKey(study, frame, 4, false, {40, 400, false, false}, false));
    EXPECT_NE(base, pixelKey(study, frame, 3, false, {40, 400.5, false, false}, false));
    EXPECT_NE(base, pixelKey(study, frame, 3, false, {40, 400, false, false}, true));
}

TEST(FindingPlane, PixelsOfPointsOnThePlane) {
    FindingPlane plane;
    plane.seriesID = "S";
    plane.width = 10;
    plane.height = 8;
    plane.origin = {10, 20, 30};
    plane.dx = {1, 0, 0};   // 1 mm grid
    plane.dy = {0, 0, -1};  // rows run downwards
    // Each point is measured from the origin along dx and dy. The second is 3 mm along x and 2 mm
    // down, which is pixel (3, 2). The third, (9.4, 7.4), is still within the half pixel beyond
    // the last centres, 9 and 7.
    const auto pixels = plane.pixels("S", {{10, 20, 30}, {13, 20, 28}, {19.4, 20, 22.6}});
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->size(), 3u);
    expectNear((*pixels)[0], {0, 0});
    expectNear((*pixels)[1], {3, 2});
    expectNear((*pixels)[2], {9.4, 7.4});

    EXPECT_FALSE(plane.pixels("other", {{10, 20, 30}}));
    // The first point is good, but a single point off the plane refuses the whole list; no partial
    // answer is given.
    EXPECT_FALSE(plane.pixels("S", {{10, 20, 30}, {12, 20.001, 29}}));  // 0.001 mm off the plane
    // 19.6 − 10 = 9.6, beyond the last column's edge at 9.5.
    EXPECT_FALSE(plane.pixels("S", {{19.6, 20, 30}}));                  // past the last column
    // No points is a valid request: the answer is present and empty, unlike a refusal.
    EXPECT_TRUE(plane.pixels("S", {})->empty());
    FindingPlane flat = plane;
    // Both steps now run along x and span no area, so not even the origin has a pixel.
    flat.dy = {2, 0, 0};
    EXPECT_FALSE(flat.pixels("S", {{10, 20, 30}}));
}

TEST(FindingPlane, UsablePlaneNeedsFiniteOriginAndArea) {
    EXPECT_TRUE(isUsablePlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(isUsablePlane({0, std::nan(""), 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(isUsablePlane({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    // Each step is finite, but the area, 1e300 · 1e300, overflows a double to infinity, so the
    // plane is refused.
    EXPECT_FALSE(isUsablePlane({0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}));
}

}  // namespace
}  // namespace varnholt
