// The slice canvas on a real display: it shows the pane's frame through the bitmap cache,
// mouse and wheel reach the workspace (window drag, browse drag, wheel, zoom, pan), and in
// compare mode the other pane draws where the active pane's slice cuts it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <QColor>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "canvas/dicom_canvas.h"
#include "canvas/dicom_canvas_gestures.h"
#include "spin_until.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

constexpr int kSide = 32;

/// Slices whose left half holds 0 and right half 1000 + 10·slice, stacked 2 mm apart;
/// `headUp` makes the rows run towards the head (top rows hold 0, bottom rows 1000) and
/// stacks the slices along x. Series of one study share one frame of reference.
std::vector<DICOMSeries> writeStudy(const std::filesystem::path& folder, int slices, bool headUp = false,
                                    int seriesNumber = 1) {
    const std::string seriesUID = "1.2.826.0.1.3680043.10.9.1." + std::to_string(seriesNumber);
    std::vector<DICOMDocumentRef> documents;
    for (int s = 0; s < slices; ++s) {
        std::vector<uint16_t> pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool bright = headUp ? y >= kSide / 2 : x >= kSide / 2;
                pixels.push_back(static_cast<uint16_t>(bright ? 1000 + 10 * s : 0));
            }
        DicomTestDataSet data = greyImage16(kSide, kSide, pixels);
        data.set(0x0008, 0x0018, "UI", seriesUID + "." + std::to_string(s + 1));
        data.set(0x0008, 0x0060, "CS", "MR");
        data.set(0x0020, 0x000d, "UI", "1.2.826.0.1.3680043.10.9");
        data.set(0x0020, 0x000e, "UI", seriesUID);
        data.set(0x0020, 0x0011, "IS", std::to_string(seriesNumber));
        data.set(0x0020, 0x0013, "IS", std::to_string(s + 1));
        data.set(0x0020, 0x0052, "UI", "1.2.826.0.1.3680043.10.9.2");
        if (headUp) {
            data.set(0x0020, 0x0032, "DS", std::to_string(s * 2) + "\\0\\0");
            data.set(0x0020, 0x0037, "DS", "0\\1\\0\\0\\0\\1");
        } else {
            data.set(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(s * 2));
            data.set(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
        }
        data.set(0x0028, 0x0030, "DS", "1\\1");
        data.set(0x0028, 0x1050, "DS", "500");
        data.set(0x0028, 0x1051, "DS", "1000");
        const auto file =
            folder / ("series-" + std::to_string(seriesNumber) + "-slice-" + std::to_string(s + 1) + ".dcm");
        writeDicomFile(file, data);
        documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(file)));
    }
    return DICOMSeries::group(documents);
}

class DICOMCanvasView : public testing::Test {
protected:
    void SetUp() override { workspace = std::make_unique<DICOMWorkspace>(); }
    void TearDown() override {
        canvas.reset();
        workspace.reset();
    }

    /// Opens the study at its middle slice and shows a 200 x 200 canvas once its bitmap is up.
    void open(int slices, bool headUp = false) {
        const auto series = writeStudy(folder, slices, headUp);
        ASSERT_EQ(series.size(), 1u);
        DICOMWorkspaceTestSeam::setSeries(*workspace, series);
        workspace->selectForPanel(series.front().id, std::nullopt, std::nullopt);
        ASSERT_TRUE(test::spinUntil([&] { return !pane()->loading() && pane()->image(); }, 10000));
        canvas = std::make_unique<DICOMCanvas>(workspace.get(), 0);
        canvas->resize(200, 200);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        ASSERT_TRUE(shown());
    }
    /// Waits until the bitmap on screen is the one the canvas wants now.
    bool shown() {
        return test::spinUntil(
            [&] {
                return !pane()->loading() && canvas->bitmap() && canvas->displayedKey() == canvas->inputs().frameKey;
            },
            10000);
    }
    DICOMPaneRef pane() const { return workspace->pane(0); }
    int grey(QPoint point) { return qGray(canvas->grab().toImage().pixel(point)); }

    void wheel(QPoint angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(canvas.get(), &event);
    }

    TestFolder folder{"canvas-" + currentTestName()};
    std::unique_ptr<DICOMWorkspace> workspace;
    std::unique_ptr<DICOMCanvas> canvas;
};

TEST_F(DICOMCanvasView, ShowsTheFrameThroughItsWindow) {
    open(3);
    // 32 mm fitted into 184 points: the image spans 8 … 192; left half dark, right half bright.
    EXPECT_LT(grey({50, 100}), 20);
    EXPECT_GT(grey({150, 100}), 235);
    EXPECT_LT(grey({4, 30}), 5);  // the black margin, above the ruler
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("Изображение DICOM. 32 на 32. Инструмент Срезы"));

    // A new window is a new pixel key: the bitmap is made again under it.
    const QString before = canvas->pixelKey();
    pane()->setWindow({1010, 1000, false, false});
    EXPECT_NE(canvas->pixelKey(), before);
    ASSERT_TRUE(test::spinUntil([&] { return std::abs(grey({150, 100}) - 128) < 20; }, 10000));
    EXPECT_LT(grey({50, 100}), 20);
}

TEST_F(DICOMCanvasView, KeepsThePreviousBitmapWhileTheNextFrameLoads) {
    open(3);
    const QString shownKey = canvas->displayedKey();
    pane()->setLoading(true);
    pane()->setIndex(0);  // the next frame is on its way
    EXPECT_NE(canvas->inputs().frameKey, shownKey);
    EXPECT_TRUE(canvas->pixelKey().contains(QStringLiteral("|true|")));
    // No blank panel: the old bitmap stays under its old transform.
    EXPECT_GT(grey({150, 100}), 235);
    EXPECT_LT(grey({50, 100}), 20);
    EXPECT_EQ(canvas->displayedKey(), shownKey);
    workspace->load(pane());
    ASSERT_TRUE(shown());
    EXPECT_NE(canvas->displayedKey(), shownKey);
}

TEST_F(DICOMCanvasView, RowsRunningToTheHeadAreShownHeadUp) {
    open(1, true);
    // The stored bottom rows are bright; shown head up they are at the top.
    EXPECT_GT(grey({100, 40}), 235);
    EXPECT_LT(grey({100, 160}), 20);
    pane()->setFlipVertical(true);
    ASSERT_TRUE(test::spinUntil([&] { return grey({100, 160}) > 235; }, 5000));
}

TEST_F(DICOMCanvasView, WindowDragChangesThePaneWindowByTheDragFormula) {
    open(3);
    const DICOMWindow start = pane()->window();
    ASSERT_EQ(start.width, 1000);
    workspace->assign(DICOMMouseTool::window, 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(130, 110));
    QTest::mouseMove(canvas.get(), QPoint(150, 120));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
    const DICOMWindow expected = draggedWindow(start, {50, 20});
    EXPECT_DOUBLE_EQ(pane()->window().center, expected.center);  // 500 − 20 · 4
    EXPECT_DOUBLE_EQ(pane()->window().width, expected.width);    // 1000 + 50 · 4
    EXPECT_DOUBLE_EQ(expected.width, 1200);

    // Control turns the primary button into the window tool whatever the tool; the middle
    // button uses the middle tool (the window tool at start).
    workspace->assign(DICOMMouseTool::browse, 0);
    const DICOMWindow second = pane()->window();
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(100, 125));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 125));
    EXPECT_DOUBLE_EQ(pane()->window().center, draggedWindow(second, {0, 25}).center);
    EXPECT_EQ(pane()->index(), 1);  // not browsed

    const DICOMWindow third = pane()->window();
    QTest::mousePress(canvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(75, 100));
    QTest::mouseRelease(canvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(75, 100));
    EXPECT_DOUBLE_EQ(pane()->window().width, draggedWindow(third, {-25, 0}).width);
}

TEST_F(DICOMCanvasView, BrowseDragAndWheelStepFrames) {
    open(5);
    ASSERT_EQ(pane()->index(), 2);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(100, 112));  // two slices forward
    EXPECT_EQ(pane()->index(), 4);
    QTest::mouseMove(canvas.get(), QPoint(100, 111));  // still two
    EXPECT_EQ(pane()->index(), 4);
    QTest::mouseMove(canvas.get(), QPoint(100, 109));  // one back
    EXPECT_EQ(pane()->index(), 3);
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 109));
    ASSERT_TRUE(shown());

    wheel({0, -120});  // a notch towards the user: the next slice
    EXPECT_EQ(pane()->index(), 4);
    wheel({0, 120});
    wheel({0, 120});
    EXPECT_EQ(pane()->index(), 2);
    ASSERT_TRUE(shown());
    // The bitmap follows the frame: slice 2 holds 1020 on the right, still bright.
    EXPECT_GT(grey({150, 100}), 235);
}

TEST_F(DICOMCanvasView, ZoomDragAndPanStayWithinTheClamp) {
    open(1);
    workspace->assign(DICOMMouseTool::zoom, 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(100, 40));
    QTest::mouseMove(canvas.get(), QPoint(100, 10));  // 90 points up from the centre: e^0.5
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_NEAR(pane()->zoom(), std::exp(0.5), 1e-9);
    EXPECT_NEAR(canvas->pan().x(), 0, 1e-9);

    // The back button pans whatever the tool, up to the clamp.
    QTest::mousePress(canvas.get(), Qt::BackButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(190, 100));
    QTest::mouseRelease(canvas.get(), Qt::BackButton, Qt::NoModifier, QPoint(190, 100));
    const DICOMViewport viewport(QSizeF(200, 200), QSizeF(32, 32), 0);
    const double bound = viewport.offset({1e9, 0}, pane()->zoom()).x();
    EXPECT_NEAR(canvas->pan().x(), std::min(90.0, bound), 1e-9);
    EXPECT_NEAR(canvas->pan().y(), 0, 1e-9);

    // Shrinking the panel pulls the pan back within the new bounds.
    canvas->resize(120, 120);
    const DICOMViewport smaller(QSizeF(120, 120), QSizeF(32, 32), 0);
    EXPECT_LE(canvas->pan().x(), smaller.offset({1e9, 0}, pane()->zoom()).x() + 1e-9);

    // A view reset of the pane centres the image again.
    workspace->resetView();
    EXPECT_EQ(canvas->pan(), QPointF(0, 0));
}

TEST_F(DICOMCanvasView, LengthDraggedOnTheImageIsFinishedWithItsCaptionInMillimetres) {
    open(3);
    workspace->assign(DICOMMouseTool::length, 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
    QTest::mouseMove(canvas.get(), QPoint(100, 100));
    QTest::mouseMove(canvas.get(), QPoint(140, 100));
    ASSERT_TRUE(canvas->pendingMeasurement());
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
    EXPECT_FALSE(canvas->pendingMeasurement());
    const auto marks = canvas->annotations();
    ASSERT_EQ(marks.size(), 1u);
    // 80 points on 32 mm fitted into 184 points.
    EXPECT_EQ(marks.front().caption, QStringLiteral("13.91 мм"));

    // Pressing next to its end grabs that end: the edited line keeps the position of the
    // last move and gets a fresh caption.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(142, 101));
    QTest::mouseMove(canvas.get(), QPoint(160, 100));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(169, 100));
    const auto edited = canvas->annotations();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited.front().caption, QStringLiteral("17.39 мм"));

    // The clear counter removes the marks of the shown frame.
    workspace->setMeasurementRevision(workspace->measurementRevision() + 1);
    EXPECT_TRUE(canvas->annotations().empty());
}

/// How many pixels of the canvas as drawn match `wanted`.
int countPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += wanted(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The marks' colours, also where they are blended with the image at their edges.
bool measurementGreen(QColor c) { return c.green() - std::max(c.red(), c.blue()) > 60; }
bool contourAmber(QColor c) { return c.red() > 200 && c.green() > 120 && c.green() < c.red() - 40 && c.blue() < 120; }

TEST_F(DICOMCanvasView, MeasurementsAndContoursArePaintedOverTheImage) {
    open(5);
    const auto count = [&](const std::function<bool(QColor)>& wanted) {
        return countPixels(canvas->grab().toImage(), wanted);
    };
    // The overlays' own letters and rulers are there before any mark.
    const int green = count(measurementGreen);
    workspace->assign(DICOMMouseTool::length, 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 150));
    QTest::mouseMove(canvas.get(), QPoint(100, 150));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 150));
    EXPECT_GT(count(measurementGreen), green + 100);  // a 120-point line
    workspace->setShowOverlays(false);
    EXPECT_EQ(count(measurementGreen), 0);
    workspace->setShowOverlays(true);

    workspace->assign(DICOMMouseTool::finding, 0);
    const int amber = count(contourAmber);  // the measurement's yellow caption has amber-like edges
    for (const QPoint at : {QPoint(60, 60), QPoint(140, 60), QPoint(100, 120), QPoint(62, 61)}) {
        QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 20);
    }
    ASSERT_EQ(workspace->findings().size(), 1u);
    EXPECT_GT(count(contourAmber), amber + 150);  // the outline and its label
    workspace->removeFinding(workspace->findings().front().id);
    EXPECT_EQ(count(contourAmber), amber);
}

TEST_F(DICOMCanvasView, ControlWheelZoomsByOneLinePerNotch) {
    open(3);
    const QPointF at(100, 100);
    const auto notch = [&](int angle) {
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &event);
    };
    notch(120);
    EXPECT_NEAR(pane()->zoom(), std::exp(0.1), 1e-9);  // ×1.105, not ×1.49
    notch(120);
    EXPECT_NEAR(pane()->zoom(), std::exp(0.2), 1e-9);
    notch(-240);
    EXPECT_NEAR(pane()->zoom(), 1, 1e-9);
}

TEST_F(DICOMCanvasView, NavigatorShowsWhileZoomedInAndFitsTheImageBack) {
    open(3);
    const auto* navigator = canvas->overviewButton();
    ASSERT_TRUE(navigator);
    EXPECT_FALSE(navigator->isVisible());
    pane()->setZoom(1.001);
    EXPECT_FALSE(navigator->isVisible());
    pane()->setZoom(1.0011);
    EXPECT_TRUE(navigator->isVisible());
    pane()->setZoom(3);
    ASSERT_TRUE(navigator->isVisible());
    // 32 mm square in 200 × 200: a quarter of the panel, 50 × 50, in the bottom-trailing corner.
    EXPECT_EQ(navigator->size(), QSize(50, 50));
    EXPECT_EQ(navigator->geometry().bottomRight(), QPoint(200 - 10 - 1, 200 - 38 - 1));
    QTest::mouseClick(const_cast<DICOMOverviewButton*>(navigator), Qt::LeftButton);
    EXPECT_EQ(pane()->zoom(), 1);
    EXPECT_EQ(canvas->pan(), QPointF());
    EXPECT_FALSE(navigator->isVisible());
}

TEST_F(DICOMCanvasView, CrosshairClickOnAnMPRPlaneMovesTheCrosshairWithinThatPlane) {
    open(5);
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(test::spinUntil([&] { return canvas->inputs().reslice.has_value() && shown(); }, 10000));
    const DICOMReslice plane = *canvas->inputs().reslice;
    const DICOMVector before = workspace->crosshair();
    workspace->assign(DICOMMouseTool::crosshair, 0);
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    const DICOMVector after = workspace->crosshair();
    EXPECT_NE(after, before);
    // The new point lies on the clicked plane.
    EXPECT_NEAR((after - plane.origin).dot(plane.normal()), 0, 1e-6);
}

TEST_F(DICOMCanvasView, ContourClickedOnTheSliceBecomesAFindingOfTheWorkspace) {
    open(5);
    workspace->assign(DICOMMouseTool::finding, 0);
    ASSERT_TRUE(canvas->readyPlane());
    EXPECT_EQ(canvas->findingControls().text, QStringLiteral("Контур находки · укажите не менее трёх точек"));
    const auto click = [&](QPoint at) {
        QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 20);  // no double click
    };
    click({60, 60});
    click({140, 60});
    click({100, 140});
    ASSERT_TRUE(canvas->findingTool().draft());
    EXPECT_EQ(canvas->findingTool().draft()->points.size(), 3u);
    EXPECT_EQ(canvas->findingControls().text,
              QStringLiteral("3 из 128 · нажмите на первую точку или дважды для замыкания"));
    ASSERT_TRUE(canvas->findingControlsView()->isVisible());
    EXPECT_EQ(canvas->findingControlsView()->text().text(), canvas->findingControls().text);
    click({63, 62});  // next to the first vertex: closes
    EXPECT_FALSE(canvas->findingTool().draft());
    EXPECT_EQ(canvas->findingTool().notice(), QStringLiteral("Ручная отметка добавлена · откройте «Находки»"));
    ASSERT_EQ(workspace->findings().size(), 1u);
    EXPECT_EQ(workspace->findings().front().points.size(), 3u);

    // The undo counter with the contour tool and no open contour takes the slice's contour back.
    workspace->setUndoRevision(workspace->undoRevision() + 1);
    EXPECT_TRUE(workspace->findings().empty());
    EXPECT_EQ(canvas->findingTool().notice(), QStringLiteral("Последний контур на этом срезе удалён."));

    // An open contour is dropped with a notice when the slice changes under it.
    click({60, 60});
    ASSERT_TRUE(canvas->findingTool().draft());
    workspace->setActiveFrame(pane()->index() + 1);
    EXPECT_FALSE(canvas->findingTool().draft());
    EXPECT_EQ(canvas->findingTool().notice(), QStringLiteral("Срез изменился. Начните контур заново."));
}

TEST_F(DICOMCanvasView, ContextMenuChoosesToolsAndEndsTheGesture) {
    open(3);
    workspace->assign(DICOMMouseTool::length, 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
    QTest::mouseMove(canvas.get(), QPoint(120, 100));
    ASSERT_TRUE(canvas->pendingMeasurement());
    // The secondary button opens "Снимок": the measurement in progress is gone and the
    // primary button's later release does nothing.
    QTest::mousePress(canvas.get(), Qt::RightButton, Qt::NoModifier, QPoint(120, 100));
    QMenu* menu = canvas->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(test::spinUntil([&] { return menu->isVisible(); }, 5000));
    EXPECT_EQ(menu->title(), QStringLiteral("Снимок"));
    EXPECT_FALSE(canvas->pendingMeasurement());
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
    EXPECT_TRUE(canvas->annotations().empty());

    QAction* contour = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Контур находки")) contour = action;
    ASSERT_TRUE(contour);
    EXPECT_FALSE(contour->isChecked());
    contour->trigger();
    EXPECT_EQ(workspace->tool(), DICOMMouseTool::finding);
    menu->close();
}

/// Counts the paint events of a widget that come while a condition holds.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(std::function<bool()> counts) : counts_(std::move(counts)) {}
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && counts_()) ++paints;
        return false;
    }

private:
    std::function<bool()> counts_;
};

/// The screen row where the yellow reference line crosses the column at three quarters of
/// the width (clear of the orientation letters and the ruler): the most yellow pixel there.
std::optional<int> referenceRow(const QImage& image) {
    std::optional<int> row;
    int strongest = 80;  // grey and red never come close
    for (int y = 0; y < image.height(); ++y) {
        const QColor colour = image.pixelColor(image.width() * 3 / 4, y);
        const int yellow = std::min(colour.red(), colour.green()) - colour.blue();
        if (yellow > strongest) {
            strongest = yellow;
            row = y;
        }
    }
    return row;
}

TEST_F(DICOMCanvasView, OtherPaneRepaintsItsReferenceLineWhenTheActivePaneMoves) {
    // The active pane shows axial slices 2 mm apart; the other a sagittal image they cut.
    std::vector<DICOMSeries> series = writeStudy(folder, 8);
    const std::vector<DICOMSeries> sagittal = writeStudy(folder, 3, true, 2);
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(sagittal.size(), 1u);
    series.push_back(sagittal.front());
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    workspace->selectForPanel(series[0].id, std::nullopt, std::nullopt);
    workspace->layout(1, 2);
    ASSERT_EQ(workspace->panes().size(), 2u);
    workspace->selectForPanel(series[1].id, 1, std::nullopt);
    workspace->setActivePanel(0);
    const DICOMPaneRef active = workspace->pane(0);
    const DICOMPaneRef other = workspace->pane(1);
    ASSERT_TRUE(test::spinUntil([&] { return !active->loading() && !other->loading() && other->image(); }, 10000));

    QWidget window;
    window.resize(400, 200);
    DICOMCanvas first(workspace.get(), 0, &window);
    DICOMCanvas second(workspace.get(), 1, &window);
    first.setGeometry(0, 0, 200, 200);
    second.setGeometry(200, 0, 200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(
        test::spinUntil([&] { return second.bitmap() && second.displayedKey() == second.inputs().frameKey; }, 10000));
    const int target = active->index() - 3;  // 6 mm lower
    const std::optional<int> before = referenceRow(second.grab().toImage());
    ASSERT_TRUE(before);

    PaintWatch newSliceShown([&] { return active->index() == target && !active->loading() && active->image(); });
    second.installEventFilter(&newSliceShown);
    workspace->setActiveFrame(target);
    EXPECT_TRUE(test::spinUntil([&] { return newSliceShown.paints > 0; }, 10000))
        << "the other pane was not repainted after the active pane moved";
    const std::optional<int> after = referenceRow(second.grab().toImage());
    ASSERT_TRUE(after);
    EXPECT_NEAR(*after - *before, 6 * 184.0 / 32, 2);  // 32 mm fitted into 184 points
}

}  // namespace
}  // namespace varnholt
