// How a lightbox tile stands in its cell: the fit by aspect ratio, the turn, the mirroring
// that puts the head up, and the patient directions written at the edges.
#include "panels/lightbox_image.h"

#include <gtest/gtest.h>

namespace varnholt {

TEST(LightboxImage, RotationIsBroughtIntoOneTurn) {
    // The remainder in C++ keeps the sign of the dividend: -450 % 360 is -90, and one more turn is
    // needed to reach 270. For -360 the result has to be 0 and not 360.
    const std::pair<int, int> cases[] = {{0, 0}, {90, 90}, {-90, 270}, {450, 90}, {-360, 0}, {720, 0}, {-450, 270}};
    for (const auto& [given, expected] : cases) EXPECT_EQ(lightboxRotation(given), expected) << given;
}

TEST(LightboxImage, FitsByAspectRatioBeforeAndAfterAQuarterTurn) {
    struct Case {
        const char* name;
        // Width divided by height, before the turn.
        double ratio;
        int rotate;
        QSizeF area, expected;
    };
    // The expected size is the one before the turn. With ratio 2 at 90 degrees in 200 by 100, the
    // turned tile may be at most 100 high, so its unturned width is 100 and its height 50. In the
    // narrow area the width of 100 is the limit, and 300 of the 400 in height stay empty.
    const Case cases[] = {
        {"square in a wide area", 1, 0, {200, 100}, {100, 100}},
        {"wide in a wide area", 2, 0, {200, 100}, {200, 100}},
        {"half as wide", 0.5, 0, {200, 200}, {100, 200}},
        {"quarter turn", 2, 90, {200, 100}, {100, 50}},  // stands 50 wide and 100 high after the turn
        {"three quarters", 2, 270, {200, 100}, {100, 50}},
        {"half turn", 2, 180, {200, 100}, {200, 100}},
        {"narrow area", 2, 0, {100, 400}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightboxPlacement placement = lightboxPlacement(c.ratio, false, c.rotate, false, false, c.area);
        EXPECT_DOUBLE_EQ(placement.size.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(placement.size.height(), c.expected.height());
    }
}

// The resulting mirrorY is the exclusive or of the second argument and the pane's own vertical
// mirroring: either alone flips the tile, both together cancel out. The horizontal mirroring
// passes through unchanged.
TEST(LightboxImage, HeadUpUnlessThePaneMirrorsIt) {
    EXPECT_FALSE(lightboxPlacement(1, false, 0, false, false, {10, 10}).mirrorY);
    EXPECT_TRUE(lightboxPlacement(1, true, 0, false, false, {10, 10}).mirrorY);
    EXPECT_FALSE(lightboxPlacement(1, true, 0, false, true, {10, 10}).mirrorY);
    EXPECT_TRUE(lightboxPlacement(1, false, 0, false, true, {10, 10}).mirrorY);
    EXPECT_TRUE(lightboxPlacement(1, false, 0, true, false, {10, 10}).mirrorX);
}

TEST(LightboxImage, EdgeLabels) {
    struct Case {
        const char* name;
        // Patient directions in which the image runs to the right and to the bottom: with x as
        // column the right edge reads L and the left one R.
        DICOMVector column, row;
        bool superiorAtBottom;
        int rotate;
        bool mirrorX, mirrorY;
        LightboxEdgeLabels expected;  // left, right, top, bottom
    };
    const DICOMVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // A turn of 90 is clockwise: the R of the left edge moves to the top and the P of the bottom
    // to the left. In the oblique row 0.8 along x and 0.5 along y give two letters, the larger
    // first, while 0.1 along z is too small to add a third.
    const Case cases[] = {
        {"axial", x, y, false, 0, false, false, {"R", "L", "A", "P"}},
        {"axial mirrored", x, y, false, 0, true, false, {"L", "R", "A", "P"}},
        {"axial, mirrored top to bottom", x, y, false, 0, false, true, {"R", "L", "P", "A"}},
        {"axial turned right", x, y, false, 90, false, false, {"P", "A", "R", "L"}},
        {"axial half turn", x, y, false, 180, false, false, {"L", "R", "P", "A"}},
        {"axial turned left", x, y, false, 270, false, false, {"A", "P", "L", "R"}},
        {"head at the bottom, shown up", y, z, true, 0, false, false, {"A", "P", "S", "I"}},
        {"head at the bottom, mirrored back", y, z, true, 0, false, true, {"A", "P", "I", "S"}},
        {"oblique", {0.8, 0.5, 0.1}, y, false, 0, false, false, {"RA", "LP", "A", "P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lightboxEdgeLabels(lightboxAxes(c.column, c.row, c.superiorAtBottom, c.rotate, c.mirrorX, c.mirrorY)),
                  c.expected);
    }
}

}  // namespace varnholt
