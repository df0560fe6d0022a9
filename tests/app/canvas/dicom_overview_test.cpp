// The navigator's layout: the miniature's size and where the visible rectangle lies.
#include <gtest/gtest.h>

#include "canvas/dicom_overview.h"

namespace varnholt {
namespace {

DICOMOverview overviewOf(QSizeF panel, QSizeF physical, int rotation, double zoom, QPointF pan) {
    DICOMOverview overview;
    overview.viewport = DICOMViewport(panel, physical, rotation);
    overview.rotation = rotation;
    overview.zoom = zoom;
    overview.pan = pan;
    return overview;
}

TEST(DICOMOverviewLayout, MiniatureAndVisibleRectangle) {
    const struct {
        const char* name;
        QSizeF panel;
        QSizeF physical;
        int rotation;
        double zoom;
        QPointF pan;
        QSizeF size;
        QRectF visible;
    } cases[] = {
        // 200 × 200 mm in 400 × 300 (inset 8, fitted 1.42): 75 × 75, at zoom 2 a
        // 50.7 × 37.5 rectangle in the middle.
        {"centred", {400, 300}, {200, 200}, 0, 2, {}, {75, 75}, {12.15, 18.75, 50.70, 37.50}},
        // Panned right and down by 100 × 50 points: the pan is clamped to 92 across, and the
        // rectangle goes left and up by b = 0.375 / 2.84 of it.
        {"panned", {400, 300}, {200, 200}, 0, 2, {100, 50}, {75, 75}, {0, 12.15, 50.70, 37.50}},
        // A pan beyond the clamp (284 · 2 − 284) / 2 = 142 is clamped first.
        {"clamped", {400, 300}, {200, 200}, 0, 2, {0, 1000}, {75, 75}, {12.15, 0, 50.70, 37.50}},
        // A very large panel: never more than 106 wide or 86 tall.
        {"capped", {4000, 3000}, {300, 100}, 0, 1.5, {}, {106, 35.33}, {17.67, 0, 70.67, 35.33}},
        {"capped tall", {4000, 3000}, {100, 300}, 0, 1.5, {}, {28.67, 86}, {0, 14.33, 28.67, 57.33}},
        // A quarter turn exchanges the content's sides before anything else.
        {"turned", {400, 400}, {100, 50}, 90, 3, {}, {43, 86}, {7.17, 28.67, 28.67, 28.67}},
        // Zoomed but still narrower than the panel: centred across whatever the pan.
        {"narrow", {400, 300}, {100, 200}, 0, 1.2, {80, 0}, {37.5, 75}, {0, 6.25, 37.5, 62.5}},
    };
    for (const auto& c : cases) {
        const DICOMOverviewLayout layout = overviewLayout(overviewOf(c.panel, c.physical, c.rotation, c.zoom, c.pan));
        EXPECT_NEAR(layout.size.width(), c.size.width(), 0.01) << c.name;
        EXPECT_NEAR(layout.size.height(), c.size.height(), 0.01) << c.name;
        EXPECT_NEAR(layout.visible.x(), c.visible.x(), 0.01) << c.name;
        EXPECT_NEAR(layout.visible.y(), c.visible.y(), 0.01) << c.name;
        EXPECT_NEAR(layout.visible.width(), c.visible.width(), 0.01) << c.name;
        EXPECT_NEAR(layout.visible.height(), c.visible.height(), 0.01) << c.name;
    }
}

}  // namespace
}  // namespace varnholt
