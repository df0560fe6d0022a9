// The canvas's drawing pass with measurements, finding contours and rulers, painted into
// small images and compared with their goldens.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <memory>

#include "canvas/dicom_canvas_drawing.h"
#include "canvas/dicom_marks_drawing.h"
#include "canvas/dicom_viewport.h"
#include "golden_image.h"

namespace varnholt {
namespace {

/// A calibrated w × h image with `spacing` mm pixels and finite samples; its bitmap is a
/// dark diagonal ramp so that the marks stand out.
DICOMImage calibrated(int w, int h, double spacing) {
    DICOMImage image;
    image.width = w;
    image.height = h;
    image.columnSpacing = image.rowSpacing = spacing;
    image.calibrated = true;
    // One sample per pixel, all 100 and none missing, so a test that needs a gap puts a new vector
    // in place of this one.
    image.values = std::make_shared<const std::vector<float>>(static_cast<size_t>(w * h), 100.0f);
    image.units = "HU";
    return image;
}

// Integer greys rise along the diagonal from 20 at the top left; in a 100 × 100 image the last
// pixel gets 20 + 60 * 198 / 200 = 79, so the ramp stays dark throughout.
QImage ramp(int w, int h) {
    QImage bitmap(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grey = 20 + 60 * (x + y) / (w + h);
            bitmap.setPixel(x, y, qRgb(grey, grey, grey));
        }
    return bitmap;
}

// The bitmap takes the image's own size, and the transform is worked out from the same panel and
// image, so marks given in image pixels and the picture beneath them line up.
DICOMCanvasScene sceneOf(const DICOMImage& image, QSizeF panel) {
    DICOMCanvasScene scene;
    scene.size = panel;
    scene.image = image;
    scene.bitmap = ramp(image.width, image.height);
    scene.transform = displayTransform(panel, image, {}, {});
    return scene;
}

QImage painted(const DICOMCanvasScene& scene, double ratio = 1) {
    // The panel size is in points and the buffer in device pixels: a 160 × 160 panel at ratio 2
    // gives 320 × 320. The ratio has to be set before the painter opens, so that the drawing code
    // can go on working in points.
    QImage image((scene.size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCanvas(painter, scene);
    return image;
}

TEST(DICOMMarksDrawing, MeasurementsWithHandlesAndCaptions) {
    // 100 × 100 pixels of 1 mm in a 280 × 200 panel: 1.84 points per pixel.
    const DICOMImage image = calibrated(100, 100, 1);
    DICOMCanvasScene scene = sceneOf(image, {280, 200});
    // A length of 60 mm, its caption computed from the points ("60.00 мм").
    scene.annotations.push_back({DICOMMouseTool::length, {{20, 80}, {80, 80}}, {}});
    // An arrow (no handles, no caption) and a rectangle with its stored statistics.
    scene.annotations.push_back({DICOMMouseTool::arrow, {{10, 10}, {40, 30}}, {}});
    scene.annotations.push_back({DICOMMouseTool::rectangle,
                                 {{55, 10}, {90, 35}},
                                 QStringLiteral("S 1125.0 мм²\nμ 100.0 · σ 0.0 HU\nmin 100.0 · max 100.0")});
    EXPECT_TRUE(test::matchesGolden(painted(scene), QStringLiteral("measurements")));
}

TEST(DICOMMarksDrawing, CobbAngleOnAHighDensityScreen) {
    const DICOMImage image = calibrated(100, 100, 1);
    DICOMCanvasScene scene = sceneOf(image, {160, 160});
    // A horizontal line and one at 100°: "Кобб 80.0°", the dashed link between the
    // lines' midpoints, four handles; painted at two device pixels per point.
    scene.annotations.push_back({DICOMMouseTool::cobb, {{20, 30}, {80, 30}, {55, 45}, {55 - 5.21, 45 + 29.54}}, {}});
    EXPECT_TRUE(test::matchesGolden(painted(scene, 2), QStringLiteral("cobb-angle")));
}

// The plane starts at the origin with unit steps along x and y, so a contour point (x, y, 0) falls
// on image point (x, y). The identifiers are fixed, so separate calls for the same series, one for
// the ready plane and one for a draft, describe the same slice.
FindingPlane axialPlane(const std::string& seriesID) {
    FindingPlane plane;
    plane.study = QUuid::fromString(QStringLiteral("{6f1c8a7e-2d8e-4c59-9b7e-0d3f3b1d2a11}"));
    plane.pane = QUuid::fromString(QStringLiteral("{1b2c3d4e-5f60-4718-8a9b-0c1d2e3f4a5b}"));
    plane.key = QStringLiteral("file:///study/slice.dcm#0");
    plane.seriesID = seriesID;
    plane.width = plane.height = 100;
    plane.origin = {0, 0, 0};
    plane.dx = {1, 0, 0};
    plane.dy = {0, 1, 0};
    return plane;
}

// Lifts flat image points to one height: on the axial plane above, z = 0 lies in the slice and z =
// 5 lies 5 mm off it.
MRIFinding contour(const std::string& series, double z, std::vector<std::pair<double, double>> xy) {
    std::vector<DICOMVector> points;
    for (const auto& [x, y] : xy) points.push_back({x, y, z});
    return MRIFinding::build(series, points);
}

TEST(DICOMMarksDrawing, ContourOfTheSeriesWithItsNumberCaliperAndDraft) {
    // A default-constructed QLocale is the current default, kept here because setDefault acts on
    // the whole process. The label in the golden has Russian number formatting, so the default has
    // to change before painting.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const DICOMImage image = calibrated(100, 100, 1);
    DICOMCanvasScene scene = sceneOf(image, {220, 180});
    DICOMFindingsScene& findings = scene.findings;
    findings.readyPlane = axialPlane("S");
    // Built ahead of the list because its id is needed for the selection below; the copy in the
    // list carries the same id.
    const MRIFinding shown = contour("S", 0, {{30, 40}, {62, 34}, {70, 60}, {45, 72}, {28, 58}});
    findings.findings = {
        contour("S", 5, {{10, 10}, {20, 10}, {15, 20}}),    // № 1, on another slice
        shown,                                              // № 2, selected: caliper
        contour("T", 0, {{80, 80}, {95, 80}, {90, 95}}),    // another series
        contour("S", 0, {{85, 10}, {99.6, 12}, {90, 20}}),  // a vertex outside the image
    };
    findings.selected = shown.id;
    findings.draft = FindingDraft{axialPlane("S"), {{15, 85}, {35, 80}, {40, 92}}};
    findings.cursor = QPointF(22, 95);  // the rubber band from the last vertex
    EXPECT_TRUE(test::matchesGolden(painted(scene), QStringLiteral("contour")));
    // EXPECT_TRUE does not leave the test when it fails, so this line is reached after a mismatch
    // too and later tests keep their locale.
    QLocale::setDefault(saved);
}

TEST(DICOMMarksDrawing, OverlaysOffLeaveTheDraftAndThePendingMeasurement) {
    const DICOMImage image = calibrated(100, 100, 1);
    DICOMCanvasScene scene = sceneOf(image, {120, 120});
    scene.showOverlays = false;
    // The findings have a switch of their own beside the canvas's, so both are turned off.
    scene.findings.showOverlays = false;
    scene.findings.readyPlane = axialPlane("S");
    scene.findings.findings = {contour("S", 0, {{30, 40}, {62, 34}, {70, 60}})};
    scene.annotations.push_back({DICOMMouseTool::length, {{10, 10}, {90, 10}}, {}});
    // Painted before the draft and the pending measurement join the same scene, so one picture
    // serves both checks: it equals a canvas without marks, and differs from the scene once the
    // unfinished work is added.
    const QImage bare = painted(scene);
    // Nothing but the image: no finished measurement, no stored contour.
    DICOMCanvasScene plain = sceneOf(image, {120, 120});
    plain.showOverlays = false;
    EXPECT_EQ(bare, painted(plain));
    scene.findings.draft = FindingDraft{axialPlane("S"), {{20, 20}, {40, 30}}};
    scene.pending = DICOMAnnotation{DICOMMouseTool::length, {{10, 90}, {90, 90}}, {}};
    EXPECT_NE(painted(scene), bare);
}

TEST(DICOMMarksDrawing, AContourTouchingAMissingSampleIsLeftOutWhole) {
    DICOMImage image = calibrated(100, 100, 1);
    std::vector<float> values(100 * 100, 100);
    // Samples are stored row by row, y * width + x, so this is index 3462. The shared vector is
    // const, which is why a changed copy replaces it as a whole.
    values[34 * 100 + 62] = NAN;  // under the vertex (62, 34)
    image.values = std::make_shared<const std::vector<float>>(values);
    DICOMCanvasScene without = sceneOf(image, {120, 120});
    without.findings.readyPlane = axialPlane("S");
    // Copied from the other scene so that the list of findings is the only difference between the
    // two pictures.
    DICOMCanvasScene with = without;
    with.findings.findings = {contour("S", 0, {{30, 40}, {62, 34}, {70, 60}})};
    EXPECT_EQ(painted(with), painted(without));
    // One column to the left the vertex rests on a finite sample and the contour appears, which
    // shows that the missing sample alone kept the first one out.
    with.findings.findings = {contour("S", 0, {{30, 40}, {61, 34}, {70, 60}})};
    EXPECT_NE(painted(with), painted(without));
}

TEST(DICOMMarksDrawing, RulersAtOneAndAHalfPointsPerMillimetre) {
    // A 400 × 300 panel: the bottom ruler covers 100 mm (150 points), the left one 50 mm.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // At 1.5 points per millimetre the left ruler's 50 mm take 75 points, half the length of the
    // bottom one. The last argument tells the two rulers apart.
    drawRuler(painter, {400, 300}, 1.5, false);
    drawRuler(painter, {400, 300}, 1.5, true);
    // Ends the painting before the image is read for the comparison.
    painter.end();
    EXPECT_TRUE(test::matchesGolden(image, QStringLiteral("rulers")));
}

TEST(DICOMMarksDrawing, ContourLabelsUseTheLocale) {
    // A right triangle with legs of 10 and 8 mm: its longest side is √(100 + 64) = 12.806 and its
    // area 10 * 8 / 2 = 40.
    const MRIFinding finding = contour("S", 0, {{0, 0}, {10, 0}, {0, 8}});  // 12.806 mm, 40 mm²
    // The locale is passed in, so the default stays untouched. It changes only the decimal mark;
    // the wording is Russian under the C locale as well.
    EXPECT_EQ(findingLabel(2, finding, QLocale(QLocale::Russian, QLocale::Russia)),
              QStringLiteral("Контур № 2 · макс. 12,8 мм · 40,0 мм²"));
    EXPECT_EQ(findingLabel(13, finding, QLocale::c()), QStringLiteral("Контур № 13 · макс. 12.8 мм · 40.0 мм²"));
}

TEST(DICOMMarksDrawing, ArrowHeadsAndCaptionAnchors) {
    // The head grows more slowly than the arrow: 8 is 0.4 of a length of 20, while 15 is only 0.15
    // of a length of 100.
    EXPECT_DOUBLE_EQ(arrowHeadLength(20), 8);
    EXPECT_DOUBLE_EQ(arrowHeadLength(100), 15);
    // A zigzag that gives each rule its own answer. An angle is captioned at its middle point. A
    // Cobb angle is captioned halfway between its lines' midpoints, (5, 0) and (15, 10), hence
    // (10, 5); with its second line incomplete it falls back to the first point, where a length
    // has its caption too.
    const std::vector<QPointF> s{{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    EXPECT_EQ(captionAnchor({DICOMMouseTool::angle, {}, {}}, {s[0], s[1], s[2]}), QPointF(10, 0));
    EXPECT_EQ(captionAnchor({DICOMMouseTool::cobb, {}, {}}, s), QPointF(10, 5));
    EXPECT_EQ(captionAnchor({DICOMMouseTool::cobb, {}, {}}, {s[0], s[1], s[2]}), QPointF(0, 0));
    EXPECT_EQ(captionAnchor({DICOMMouseTool::length, {}, {}}, s), QPointF(0, 0));
}

TEST(DICOMMarksDrawing, PendingMeasurementsPreviewTheirNextPoint) {
    DICOMImage image = calibrated(10, 10, 1);
    std::vector<float> values(100, 1);
    values[99] = NAN;  // pixel (9, 9) is missing
    image.values = std::make_shared<const std::vector<float>>(values);
    const QPointF cursor(5, 5);
    // The placed points all sit at (1, 1), away from the cursor at (5, 5), so a previewed point
    // can be told from a placed one.
    const auto pending = [](DICOMMouseTool tool, size_t count) {
        return DICOMAnnotation{tool, std::vector<QPointF>(count, QPointF(1, 1)), {}};
    };
    // The cursor counts as one more point only where it completes something to draw: an angle's
    // first or second arm, or the second line of a Cobb angle. After two Cobb points the first
    // line is complete and a third point alone would draw nothing new, so the count stays 2.
    const struct {
        const char* name;
        std::optional<DICOMAnnotation> pending;
        std::optional<QPointF> cursor;
        bool editing;
        size_t painted;  // points painted; 0 for none
    } cases[] = {
        {"angle after its first click", pending(DICOMMouseTool::angle, 1), cursor, false, 2},
        {"angle after its second click", pending(DICOMMouseTool::angle, 2), cursor, false, 3},
        {"Cobb with one line and a point", pending(DICOMMouseTool::cobb, 3), cursor, false, 4},
        {"Cobb with one line", pending(DICOMMouseTool::cobb, 2), cursor, false, 2},
        {"length", pending(DICOMMouseTool::length, 1), cursor, false, 1},
        {"pointer off the image", pending(DICOMMouseTool::angle, 1), QPointF(12, 5), false, 1},
        {"pointer on a missing sample", pending(DICOMMouseTool::angle, 1), QPointF(9, 9), false, 1},
        {"no pointer", pending(DICOMMouseTool::angle, 1), std::nullopt, false, 1},
        {"a saved measurement edited", pending(DICOMMouseTool::angle, 2), cursor, true, 2},
        {"nothing pending", std::nullopt, cursor, false, 0},
    };
    for (const auto& c : cases) {
        const auto painted = pendingPreview(c.pending, c.cursor, image, c.editing);
        EXPECT_EQ(painted ? painted->points.size() : 0u, c.painted) << c.name;
        // Only rows where the preview grew are checked here; the added point must come last, after
        // the placed ones.
        if (painted && painted->points.size() > c.pending->points.size()) EXPECT_EQ(painted->points.back(), cursor);
    }
}

}  // namespace
}  // namespace varnholt
