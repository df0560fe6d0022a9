// Measurements on the DICOM screen outlive the canvases that drew them: a length, an
// angle, a Cobb angle and an ellipse drawn with the mouse on a slice of the teaching study
// are there again, with their captions, after a visit to MPR and after a 2 × 2 grid.
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lesson_screen.h"

namespace varnholt {
namespace {

using test::LessonScreen;
using Tool = DICOMMouseTool;

/// The canvas of the screen's only panel, once it has drawn its image.
DICOMCanvas* shownCanvas(LessonScreen& screen) {
    if (!screen.allPanelsDrawn()) return nullptr;
    const auto panels = screen.visiblePanels();
    return panels.size() == 1 ? panels.front()->canvas() : nullptr;
}

/// Where a point at fractions of the shown image's width and height lies on the canvas.
QPoint onCanvas(DICOMCanvas* canvas, QPointF fraction) {
    const DICOMImage& image = *canvas->inputs().image;
    const QPointF pixel(fraction.x() * (image.width - 1), fraction.y() * (image.height - 1));
    return canvas->transform(QSizeF(canvas->size())).map(pixel).toPoint();
}

/// Long enough between two presses that the second one is no double click.
void pause() { QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 20); }

void drag(DICOMCanvas* canvas, QPointF from, QPointF to) {
    const QPoint start = onCanvas(canvas, from), end = onCanvas(canvas, to);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(canvas, start + (end - start) * step / 4);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, end);
    pause();
}

void clicks(DICOMCanvas* canvas, const std::vector<QPointF>& points) {
    for (const QPointF point : points) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onCanvas(canvas, point));
        pause();
    }
}

/// The canvas as drawn with the pointer outside it (no pixel readout at the pointer).
QImage drawn(DICOMCanvas* canvas) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    return canvas->grab().toImage();
}

/// Pixels of the yellow of the captions (and of the orientation letters).
int yellowPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 150 && c.blue() < 90 ? 1 : 0;
        }
    return count;
}

TEST(DICOMScreenMeasurements, SurviveAVisitToMPRAndToATwoByTwoGrid) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson()) << screen.workspace().status().toStdString();
    DICOMWorkspace& workspace = screen.workspace();
    DICOMCanvas* canvas = shownCanvas(screen);
    ASSERT_TRUE(canvas);
    const int unmarkedYellow = yellowPixels(drawn(canvas));

    workspace.assign(Tool::length, 0);
    drag(canvas, {0.2, 0.2}, {0.45, 0.2});
    workspace.assign(Tool::angle, 0);
    clicks(canvas, {{0.55, 0.3}, {0.7, 0.15}, {0.85, 0.3}});
    workspace.assign(Tool::cobb, 0);
    clicks(canvas, {{0.15, 0.55}, {0.45, 0.6}, {0.15, 0.75}, {0.45, 0.68}});
    workspace.assign(Tool::ellipse, 0);
    drag(canvas, {0.6, 0.55}, {0.85, 0.8});

    const std::vector<DICOMAnnotation> marks = canvas->annotations();
    ASSERT_EQ(marks.size(), 4u);
    const Tool kinds[] = {Tool::length, Tool::angle, Tool::cobb, Tool::ellipse};
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].tool, kinds[i]) << i;
        EXPECT_FALSE(marks[i].caption.isEmpty()) << i;
    }
    EXPECT_TRUE(marks[0].caption.endsWith(QStringLiteral(" мм"))) << marks[0].caption.toStdString();
    EXPECT_TRUE(marks[2].caption.startsWith(QStringLiteral("Кобб "))) << marks[2].caption.toStdString();
    const QImage marked = drawn(canvas);
    const QSize markedSize = canvas->size();
    EXPECT_GT(yellowPixels(marked), unmarkedYellow + 150) << "the four captions are drawn";

    struct Visit {
        const char* name;
        std::function<void()> go, back;
        size_t panels;
    };
    const Visit visits[] = {
        {"MPR", [&] { workspace.chooseMode(DICOMViewMode::mpr); },
         [&] { workspace.chooseMode(DICOMViewMode::original); }, 3},
        {"2 × 2", [&] { workspace.layout(2, 2); }, [&] { workspace.layout(1, 1); }, 4},
    };
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.name);
        const QPointer<DICOMCanvas> before = canvas;
        visit.go();
        ASSERT_TRUE(screen.allPanelsDrawn());
        ASSERT_EQ(screen.visiblePanels().size(), visit.panels);
        visit.back();
        canvas = shownCanvas(screen);
        ASSERT_TRUE(canvas);
        if (visit.panels == 3) EXPECT_TRUE(before.isNull()) << "the planes took the place of the slice's canvas";
        EXPECT_EQ(canvas->annotations(), marks);
        // The grid lays the single panel out again after its canvas is drawn.
        ASSERT_TRUE(test::spinUntil([&] { return canvas->size() == markedSize; }, 5000));
        EXPECT_EQ(drawn(canvas), marked) << "the marks and their captions are drawn as before";
    }

    // Closing the study takes its marks along.
    workspace.clear();
    workspace.openLesson();
    ASSERT_TRUE(test::spinUntil([&] { return !workspace.series().empty() && !workspace.busy(); }, 90000));
    canvas = shownCanvas(screen);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->annotations().empty());
}

}  // namespace
}  // namespace varnholt
