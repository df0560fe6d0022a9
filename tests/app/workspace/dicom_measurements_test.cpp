// Measurements: when one is complete, its caption on a calibrated or uncalibrated image,
// and how a pane files the finished ones by series and frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "workspace/dicom_annotation.h"
#include "workspace/dicom_measurements.h"

namespace varnholt {
namespace {

using Tool = DICOMMouseTool;

// Builds a 200 × 200 image with the same value in every pixel, so the mean, minimum and maximum
// equal that value and the deviation is 0. Without calibration both spacings are forced to 1,
// whatever was passed, and distances come out in pixels.
DICOMImage image(bool calibrated, double columnSpacing = 0.5, double rowSpacing = 0.5, float value = 1.0f) {
    DICOMImage image;
    image.width = 200;
    image.height = 200;
    image.columnSpacing = calibrated ? columnSpacing : 1;
    image.rowSpacing = calibrated ? rowSpacing : 1;
    image.calibrated = calibrated;
    image.units = "HU";
    image.values = std::make_shared<const std::vector<float>>(200u * 200u, value);
    return image;
}

// The caption stays empty: these tests compute it from the points and the image.
DICOMAnnotation mark(Tool tool, std::vector<QPointF> points) { return {tool, std::move(points), {}}; }

// Each kind needs its number of points, and its parts must have some extent. A line of 0.01 counts
// while one of 0.0005 does not. An angle has its vertex in the middle point, so both arms are
// checked; a Cobb angle takes points 1-2 and 3-4 as two separate lines. A rectangle without height
// encloses nothing.
TEST(DICOMAnnotation, CompletenessFollowsTheKind) {
    struct Case {
        const char* name;
        DICOMAnnotation annotation;
        bool complete;
    };
    const Case cases[] = {
        {"one point", mark(Tool::length, {{1, 1}}), false},
        {"length", mark(Tool::length, {{1, 1}, {1, 1.01}}), true},
        {"zero length", mark(Tool::arrow, {{1, 1}, {1, 1.0005}}), false},
        {"angle", mark(Tool::angle, {{0, 0}, {5, 0}, {5, 5}}), true},
        {"angle, first arm empty", mark(Tool::angle, {{5, 0}, {5, 0}, {5, 5}}), false},
        {"angle, two points", mark(Tool::angle, {{0, 0}, {5, 0}}), false},
        {"cobb", mark(Tool::cobb, {{0, 0}, {5, 0}, {0, 5}, {5, 10}}), true},
        {"cobb, second line empty", mark(Tool::cobb, {{0, 0}, {5, 0}, {3, 3}, {3, 3}}), false},
        {"pen of two points", mark(Tool::pen, {{0, 0}, {1, 1}}), true},
        {"flat rectangle", mark(Tool::rectangle, {{0, 4}, {10, 4}}), false},
        {"ellipse", mark(Tool::ellipse, {{0, 0}, {10, 4}}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(isComplete(c.annotation), c.complete) << c.name;
}

TEST(DICOMAnnotation, CaptionsNameTheirMeasure) {
    const DICOMImage calibrated = image(true), plain = image(false);
    struct Case {
        const char* name;
        DICOMAnnotation annotation;
        // Held by reference, so the images must be declared before the table and outlive it.
        const DICOMImage& image;
        QString caption;
    };
    // A line at 100 degrees to the horizontal, drawn either way.
    const QPointF tip(100 * std::cos(100 * M_PI / 180), 100 * std::sin(100 * M_PI / 180));
    // Columns are 1 mm apart and rows 2 mm, so the diagonal (1, 1) is really (1, 2) mm. Its angle
    // to the horizontal is atan 2 = 63.4°, not the 45° seen in pixels; swapped spacings would give
    // 26.6°.
    const DICOMImage anisotropic = image(true, 1, 2);
    // A length of 100 pixels at 0.5 mm is 50.00 mm. The Cobb angle lies between lines without
    // direction, so 100° folds to 180 - 100 = 80° whichever end was drawn first. The rectangle
    // from 0 to 9 includes both edge pixels: 10 × 10 pixels of 0.25 mm² make 25.0 mm², where the
    // bare distance of 4.5 mm a side would give 20.25.
    const Case cases[] = {
        {"length in mm", mark(Tool::length, {{10, 10}, {110, 10}}), calibrated, "50.00 мм"},
        {"length in px", mark(Tool::length, {{10, 10}, {110, 10}}), plain, "100.00 px"},
        {"cobb", mark(Tool::cobb, {{0, 0}, {50, 0}, {0, 0}, tip}), calibrated, "Кобб 80.0°"},
        {"cobb reversed", mark(Tool::cobb, {{0, 0}, {50, 0}, tip, {0, 0}}), calibrated, "Кобб 80.0°"},
        {"cobb in px", mark(Tool::cobb, {{0, 0}, {50, 0}, {0, 0}, tip}), plain, "Кобб 80.0° (px)"},
        {"cobb with unequal spacing", mark(Tool::cobb, {{0, 0}, {1, 1}, {0, 0}, {1, 0}}), anisotropic, "Кобб 63.4°"},
        {"right angle", mark(Tool::angle, {{10, 0}, {0, 0}, {0, 10}}), calibrated, "90.0°"},
        {"angle in px", mark(Tool::angle, {{10, 0}, {0, 0}, {0, 10}}), plain, "90.0° (px)"},
        {"rectangle", mark(Tool::rectangle, {{0, 0}, {9, 9}}), calibrated,
         "S 25.0 мм²\nμ 1.0 · σ 0.0 HU\nmin 1.0 · max 1.0"},
        {"pen", mark(Tool::pen, {{0, 0}, {1, 1}}), calibrated, ""},
        {"arrow", mark(Tool::arrow, {{0, 0}, {9, 9}}), calibrated, ""},
        {"incomplete", mark(Tool::length, {{0, 0}}), calibrated, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(caption(c.annotation, c.image), c.caption) << c.name;

    // Without a finite sample the region has no statistics and no caption.
    const DICOMImage empty = image(true, 0.5, 0.5, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(caption(mark(Tool::ellipse, {{0, 0}, {20, 20}}), empty), "");
}

TEST(DICOMMeasurements, ListsAreFiledPerSeriesAndFrame) {
    // The three keys differ in one part at a time: the second shares the series, the third shares
    // the frame key. A store that ignored either part would mix up their lists.
    const DICOMMeasurementKey frame{"series-a", "file:///a/1.dcm#0"};
    const DICOMMeasurementKey nextFrame{"series-a", "file:///a/2.dcm#0"};
    const DICOMMeasurementKey otherSeries{"series-b", frame.frameKey};
    const DICOMAnnotation length{Tool::length, {{0, 0}, {10, 0}}, "5.00 мм"};
    const DICOMAnnotation pen{Tool::pen, {{0, 0}, {1, 1}}, ""};
    DICOMMeasurements measurements;
    measurements.setAnnotations(frame, {length, pen});
    measurements.setAnnotations(otherSeries, {pen});
    EXPECT_EQ(measurements.annotations(frame), (std::vector<DICOMAnnotation>{length, pen}));
    EXPECT_EQ(measurements.annotations(otherSeries), std::vector<DICOMAnnotation>{pen});
    EXPECT_TRUE(measurements.annotations(nextFrame).empty());

    // Undo takes the newest mark of that image only; nothing left, nothing happens.
    measurements.removeLast(frame);
    EXPECT_EQ(measurements.annotations(frame), std::vector<DICOMAnnotation>{length});
    // Undo on an image that has no marks must neither fail nor touch another image's list.
    measurements.removeLast(nextFrame);
    EXPECT_EQ(measurements.annotations(otherSeries), std::vector<DICOMAnnotation>{pen});

    // Clearing empties one image; an image whose last mark went is no longer filed.
    measurements.clear(otherSeries);
    EXPECT_TRUE(measurements.annotations(otherSeries).empty());
    EXPECT_EQ(measurements.annotations(frame), std::vector<DICOMAnnotation>{length});
    measurements.removeLast(frame);
    // The pen went first and the length has gone now. Equality with a fresh object also asks that
    // no empty list stays behind, neither here nor from the undo on nextFrame.
    EXPECT_EQ(measurements, DICOMMeasurements{});
    measurements.setAnnotations(frame, {length});
    // Storing an empty list has to remove the entry, just as taking the last mark does.
    measurements.setAnnotations(frame, {});
    EXPECT_EQ(measurements, DICOMMeasurements{});
}

}  // namespace
}  // namespace varnholt
