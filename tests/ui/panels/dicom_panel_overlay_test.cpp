// The text over a panel's image on the teaching study, drawn into small images and compared
// with the stored ones; and the overlay on the screen, over the canvas.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <string>

#include "dicom_screen/lesson_screen.h"
#include "panels/dicom_panel_overlay.h"
#include "support/test_paths.h"

namespace varnholt {
namespace {

using test::LessonScreen;

// Text antialiasing may differ a little between font rasterisers; a pixel counts as
// different only when a channel moves by more than this, and a few such pixels are
// allowed. One wrong digit changes some 40 pixels by far more.
constexpr int kChannelTolerance = 64;
constexpr int kDifferentPixelsAllowed = 12;
const QSize kOverlaySize{400, 180};

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

/// Compares `actual` with the stored image `name`; on a mismatch writes the actual image
/// and the difference beside the test's output and says where.
void expectImageNear(const QImage& actual, const std::string& name) {
    const std::filesystem::path stored = fixtureFile("panels") / (name + ".png");
    const QString written = QDir::temp().filePath(QString::fromStdString(name + "-actual.png"));
    const QImage expected(QString::fromStdString(stored.string()));
    if (expected.isNull()) {
        actual.save(written);
        FAIL() << "no stored image " << stored << "; this run's image is " << written.toStdString();
    }
    ASSERT_EQ(expected.size(), actual.size()) << name;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    QImage difference(a.size(), QImage::Format_RGB32);
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = channelDifference(a.pixel(x, y), e.pixel(x, y));
            difference.setPixel(x, y, qRgb(d, d, d));
            if (d > kChannelTolerance) ++different;
        }
    if (different > kDifferentPixelsAllowed) {
        actual.save(written);
        difference.save(QDir::temp().filePath(QString::fromStdString(name + "-difference.png")));
        ADD_FAILURE() << name << ": " << different << " pixels differ; this run's image is " << written.toStdString();
    }
}

/// Shows frame `index` of the teaching series in the first pane and waits for it.
bool showFrame(DICOMWorkspace& workspace, int index) {
    workspace.setActiveFrame(index);
    const DICOMPaneRef pane = workspace.pane(0);
    return test::spinUntil([&] { return pane->index() == index && !pane->loading() && pane->image(); }, 30000);
}

std::vector<std::string> lines(const std::vector<DICOMOverlayLine>& block) {
    std::vector<std::string> texts;
    for (const DICOMOverlayLine& line : block) texts.push_back(line.text.toStdString());
    return texts;
}

TEST(DICOMPanelOverlay, TeachingStudyFramesAndEdgeNoticeMatchTheirImages) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    ASSERT_TRUE(workspace.demoEdges()) << "the teaching study marks its edge slices";
    workspace.setFullFramesOnly(false);  // the edge slices may be shown

    // An image area of its own, so the drawing does not depend on the window's size.
    QWidget area;
    area.resize(kOverlaySize);
    DICOMPanelOverlay overlay(&workspace, 0, &area);
    const struct {
        int index;
        const char* image;
        const char* modeLine;
        bool edge;
    } cases[] = {
        {12, "overlay-teaching-13-of-26", "Im: 13/26", false},
        {0, "overlay-teaching-edge-1-of-26", "Im: 1/26", true},
        {25, "overlay-teaching-edge-26-of-26", "Im: 26/26", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        ASSERT_TRUE(showFrame(workspace, c.index));
        overlay.refresh();
        ASSERT_TRUE(overlay.text());
        const std::vector<std::string> topLeft = lines(overlay.text()->topLeft);
        ASSERT_FALSE(topLeft.empty());
        EXPECT_EQ(topLeft.front(), c.modeLine);
        EXPECT_EQ(topLeft.size() > 1 && topLeft[1] == "Краевой срез · неполное поле в источнике", c.edge);

        QImage drawn(kOverlaySize, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        overlay.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);  // on black, as over an image
        expectImageNear(drawn, c.image);
    }
}

TEST(DICOMPanelOverlay, LiesOverTheCanvasAndFollowsTheSwitchAndTheFrame) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMPanel* panel = screen.visiblePanels().front();
    DICOMPanelOverlay* overlay = panel->overlay();
    ASSERT_TRUE(test::spinUntil([&] { return overlay->text().has_value(); }, 5000));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), panel->canvas()->geometry()) << "it covers the image area";
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QWidget* area = overlay->parentWidget();
    EXPECT_EQ(area->children().indexOf(overlay) > area->children().indexOf(panel->canvas()), true)
        << "drawn after the canvas";

    // The yellow text is on the screen at the top left corner of the image area.
    const auto yellowPixels = [&] {
        const QImage shot = screen.grab();
        const QPoint origin = overlay->mapTo(&screen.browser(), QPoint(0, 0));
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x) {
                const QRgb p = shot.pixel(origin + QPoint(x, y));
                if (qRed(p) > 200 && qGreen(p) < 160 && qBlue(p) < 140) ++count;  // the mode line's colour
            }
        return count;
    };
    EXPECT_GT(yellowPixels(), 20);

    workspace.setShowOverlays(false);
    ASSERT_TRUE(test::spinUntil([&] { return !overlay->text(); }, 5000));
    EXPECT_EQ(yellowPixels(), 0);
    workspace.setShowOverlays(true);
    ASSERT_TRUE(test::spinUntil([&] { return overlay->text().has_value(); }, 5000));
    EXPECT_GT(yellowPixels(), 20);

    workspace.stepActive(1);
    const int shown = workspace.pane(0)->index();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return overlay->text() &&
                   overlay->text()->topLeft.front().text == QStringLiteral("Im: %1/26").arg(shown + 1);
        },
        10000));
}

}  // namespace
}  // namespace varnholt
