// One slice panel on a display: the slice number from the slider's position (truncated,
// not rounded), the ends of the slider, the grey levels of the volume's range, the slice
// drawn in its physical proportions in the black band, and the plane caption.
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "generated_volumes.h"
#include "nifti_screen/slice_panel.h"

namespace varnholt {
namespace {

using test::GridVolume;

/// A panel shown at `width`, laid out.
std::unique_ptr<SlicePanel> shownPanel(const GridVolume& grid, int axis, int width = 700) {
    auto panel = std::make_unique<SlicePanel>(grid.volume(), axis);
    panel->resize(width, panel->sizeHint().height());
    panel->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    return panel;
}

void moveSlider(SlicePanel& panel, int value) { panel.slider()->setValue(value); }

TEST(SlicePanel, StartsAtTheMiddleSliceTruncated) {
    const struct {
        std::array<int, 3> size;
        int axis;
        const char* caption;
        int index;
    } cases[] = {
        {{4, 4, 15}, 2, "Ось K · 8/15", 7},       {{4, 4, 16}, 2, "Ось K · 8/16", 7}, {{4, 4, 1}, 2, "Ось K · 1/1", 0},
        {{256, 3, 3}, 0, "Ось I · 128/256", 127}, {{3, 2, 3}, 1, "Ось J · 1/2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto panel = shownPanel(GridVolume{c.size}, c.axis);
        EXPECT_EQ(panel->fraction(), 0.5);
        EXPECT_EQ(panel->index(), c.index);
        EXPECT_EQ(panel->caption()->text(), QString::fromUtf8(c.caption));
    }
}

TEST(SlicePanel, SliderEndsShowTheFirstAndLastSlice) {
    const auto panel = shownPanel(GridVolume{{4, 4, 15}}, 2);
    const QSlider* slider = panel->slider();
    moveSlider(*panel, slider->maximum());
    EXPECT_EQ(panel->fraction(), 1.0);
    EXPECT_EQ(panel->caption()->text(), QStringLiteral("Ось K · 15/15"));
    moveSlider(*panel, slider->minimum());
    EXPECT_EQ(panel->caption()->text(), QStringLiteral("Ось K · 1/15"));
    // The keyboard moves about one slice at a time.
    QTest::keyClick(panel->slider(), Qt::Key_Right);
    EXPECT_EQ(panel->caption()->text(), QStringLiteral("Ось K · 2/15"));

    const auto single = shownPanel(GridVolume{{4, 4, 1}}, 2);
    for (int value : {single->slider()->maximum(), single->slider()->minimum()}) {
        moveSlider(*single, value);
        EXPECT_EQ(single->caption()->text(), QStringLiteral("Ось K · 1/1"));
    }
}

TEST(SlicePanel, GreyLevelsSpanTheVolumesRange) {
    // The K slices of a 2 × 2 × 2 ramp: 0…3 below, 4…7 above; the range is 0…7.
    const auto panel = shownPanel(GridVolume{{2, 2, 2}}, 2);
    moveSlider(*panel, panel->slider()->maximum());
    const QImage top = panel->band()->picture();
    ASSERT_EQ(top.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(top.size(), QSize(2, 2));
    // Image row 0 holds the last voxel row: voxel (1, 1, 1) = 7 is the upper bound, white.
    EXPECT_EQ(qGray(top.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(top.pixel(0, 1)), int(4.0f / 7 * 255));
    moveSlider(*panel, panel->slider()->minimum());
    EXPECT_EQ(qGray(panel->band()->picture().pixel(0, 1)), 0);  // voxel (0, 0, 0), the lower bound

    GridVolume constant{{3, 3, 3}};
    constant.constant = 42;
    const auto flat = shownPanel(constant, 0);
    const QImage black = flat->band()->picture();
    for (int y = 0; y < black.height(); ++y)
        for (int x = 0; x < black.width(); ++x) EXPECT_EQ(qGray(black.pixel(x, y)), 0);
}

TEST(SlicePanel, DrawsTheSliceInItsPhysicalProportions) {
    const GridVolume grid{{256, 256, 15}, {0.7f, 0.7f, 4.0f}};
    const struct {
        int axis, width;
        double aspect;  // physical width over height
    } cases[] = {
        {0, 1200, 179.2 / 60},
        {1, 1200, 179.2 / 60},
        {2, 1200, 1.0},
        {0, 500, 179.2 / 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.width);
        const auto panel = shownPanel(grid, c.axis, c.width);
        SliceBand* band = panel->band();
        EXPECT_EQ(band->height(), kSliceBandHeight);
        EXPECT_EQ(band->width(), c.width - 24);  // the full width inside the panel's padding
        const QRectF box = band->imageBox();
        EXPECT_NEAR(box.width() / box.height(), c.aspect, 1e-6);  // spacing in single precision
        EXPECT_DOUBLE_EQ(std::min(box.height(), double(kSliceBandHeight)), box.height());
        if (box.width() < band->width())
            EXPECT_DOUBLE_EQ(box.height(), kSliceBandHeight);
        else
            EXPECT_DOUBLE_EQ(box.width(), band->width());
        // Black beside and above a slice narrower than the band; the slice in the box.
        const QImage drawn = band->grab().toImage();
        const QPoint free = box.left() > 2 ? QPoint(1, 150) : QPoint(band->width() / 2, 1);
        EXPECT_EQ(drawn.pixelColor(free), QColor(Qt::black));
        EXPECT_NE(drawn.pixelColor(box.center().toPoint()), QColor(Qt::black));
    }
}

TEST(SlicePanel, PlaneCaptionFollowsTheOrientationMatrix) {
    GridVolume plain{{4, 5, 6}};
    GridVolume straight = plain;
    straight.sformTurn = 0;
    GridVolume turned = plain;
    turned.sformTurn = 10;
    const struct {
        const GridVolume* grid;
        int axis;
        const char* caption;
    } cases[] = {
        {&plain, 0, "Воксельная плоскость · ориентация не задана"},
        {&plain, 1, "Воксельная плоскость · ориентация не задана"},
        {&plain, 2, "Воксельная плоскость · ориентация не задана"},
        {&straight, 0, "Planum sagittale · сагиттальная (по NIfTI)"},
        {&straight, 1, "Planum coronale · фронтальная (по NIfTI)"},
        {&straight, 2, "Planum transversum · аксиальная (по NIfTI)"},
        {&turned, 0, "Planum sagittale · сагиттальная · косая, 10.0°"},
        {&turned, 2, "Planum transversum · аксиальная (по NIfTI)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto panel = shownPanel(*c.grid, c.axis);
        EXPECT_EQ(panel->planeCaption()->text(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(panel->planeCaption()->isVisible());
    }
}

}  // namespace
}  // namespace varnholt
