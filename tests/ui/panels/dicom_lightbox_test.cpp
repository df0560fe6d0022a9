// The lightbox on a written series of 24 frames: the page of the active frame drawn as the
// golden image shows it, the active frame's tile made first, a browsed page kept across a
// window change, a frame that cannot be read, a click and the screen's work area.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <vector>

#include "dicom_screen/dicom_browser.h"
#include "panels/dicom_lightbox.h"
#include "panels/dicom_lightbox_host.h"
#include "panels/dicom_panel_grid.h"
#include "spin_until.h"
#include "support/test_paths.h"
#include "theme/corvasse_button.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

constexpr int kFrames = 24;

/// A workspace showing a written 24-frame series (4 × 4 frames whose values grow from
/// frame to frame) at `active`, with the lightbox side `side`.
class LightboxStudy {
public:
    LightboxStudy(int side, int active) {
        EXPECT_TRUE(folder_.isValid());
        series_.files = kFrames;
        series_.window = {{"340", "500"}};
        const auto study = test::writeTestStudy(folder(), {series_});
        EXPECT_EQ(study.size(), 1u);
        DICOMWorkspaceTestSeam::setSeries(workspace, study);
        DICOMWorkspaceTestSeam::setStudyGeneration(workspace, QUuid::createUuid());
        workspace.selectForPanel(study.front().id, std::nullopt, active);
        workspace.pane(0)->setWindow({340, 500, false, false});
        workspace.setShowOverlays(false);  // no text in the pictures
        workspace.setLightbox(side);
    }

    std::filesystem::path folder() const { return folder_.path().toStdString(); }
    std::filesystem::path file(int frame) const { return test::testSeriesPath(folder(), series_, frame); }

    DICOMWorkspace workspace;

private:
    QTemporaryDir folder_;
    test::TestSeries series_;
};

/// The lightbox shown at a size that gives its grid 560 × 203 pixels.
std::unique_ptr<DICOMLightbox> shownLightbox(DICOMWorkspace& workspace) {
    auto lightbox = std::make_unique<DICOMLightbox>(&workspace);
    lightbox->resize(560, 203 + lightbox->navigationBar()->sizeHint().height());
    lightbox->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(lightbox.get()));
    return lightbox;
}

bool pageDone(const DICOMLightbox& lightbox, std::size_t frames) {
    return lightbox.tiles().size() + lightbox.failures().size() == frames;
}

/// The share of pixels whose channels differ by more than `channel` levels; 1 when the
/// sizes differ.
double differingShare(const QImage& actual, const QImage& expected, int channel) {
    if (actual.size() != expected.size()) return 1;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = e.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > channel || std::abs(qGreen(p) - qGreen(q)) > channel ||
                std::abs(qBlue(p) - qBlue(q)) > channel)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(DICOMLightbox, PageOfTwentyFourMatchesTheGoldenImageActiveTileFirst) {
    LightboxStudy study(4, 18);
    auto lightbox = std::make_unique<DICOMLightbox>(&study.workspace);
    std::vector<int> order;
    QObject::connect(lightbox.get(), &DICOMLightbox::frameLoaded, [&](int index) { order.push_back(index); });
    lightbox->resize(560, 203 + lightbox->navigationBar()->sizeHint().height());
    lightbox->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lightbox.get()));
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 8); }));

    // The second page of 16: frames 17 to 24 and eight cells beyond the last frame.
    EXPECT_EQ(lightbox->state().request.first, 16);
    EXPECT_EQ(lightbox->pageIndicator()->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(order, (std::vector<int>{18, 17, 16, 19, 20, 21, 22, 23}));
    EXPECT_TRUE(lightbox->failures().empty());

    ASSERT_EQ(lightbox->grid()->size(), QSize(560, 203));
    QImage actual(lightbox->grid()->size(), QImage::Format_RGB32);
    lightbox->grid()->render(&actual);
    const auto golden = fixtureFile("lightbox") / "page_of_24.png";
    const QImage expected(QString::fromStdString(golden.string()));
    // Smoothing may differ by a few levels between rasterisers; the layout may not.
    constexpr int kChannelTolerance = 6;
    constexpr double kPixelTolerance = 0.005;
    const double share = differingShare(actual, expected, kChannelTolerance);
    if (share > kPixelTolerance) actual.save(QDir::temp().filePath(QStringLiteral("lightbox_page_of_24.png")));
    EXPECT_LE(share, kPixelTolerance) << "actual picture written to the temporary folder";
}

TEST(DICOMLightbox, WindowChangeKeepsTheBrowsedPage) {
    LightboxStudy study(2, 18);
    auto lightbox = shownLightbox(study.workspace);
    EXPECT_EQ(lightbox->state().currentPage, 4);
    lightbox->browse(-1);
    EXPECT_EQ(lightbox->browsingPage(), 3);
    EXPECT_TRUE(lightbox->sliceButton()->isEnabled());

    study.workspace.pane(0)->setWindow({200, 100, false, false});
    EXPECT_EQ(lightbox->browsingPage(), 3);
    EXPECT_EQ(lightbox->state().request.first, 12);
    ASSERT_TRUE(lightbox->loaded());
    EXPECT_EQ(lightbox->loaded()->window, (DICOMWindow{200, 100, false, false}));  // reloaded with it
    study.workspace.setInverted(true);
    EXPECT_EQ(lightbox->browsingPage(), 3);
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 4); }));

    // A new active frame brings the page back to it.
    study.workspace.setActiveFrame(5);
    EXPECT_FALSE(lightbox->browsingPage());
    EXPECT_EQ(lightbox->state().currentPage, 1);
    EXPECT_FALSE(lightbox->sliceButton()->isEnabled());
}

TEST(DICOMLightbox, FrameThatCannotBeReadSaysSoWhileItsNeighboursLoad) {
    LightboxStudy study(3, 10);
    std::filesystem::remove(study.file(11));
    auto lightbox = std::make_unique<DICOMLightbox>(&study.workspace);
    std::vector<int> order;
    QObject::connect(lightbox.get(), &DICOMLightbox::frameLoaded, [&](int index) { order.push_back(index); });
    lightbox->resize(560, 203 + lightbox->navigationBar()->sizeHint().height());
    lightbox->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lightbox.get()));
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 9); }));
    EXPECT_EQ(lightbox->failures(), (std::set<int>{11}));
    EXPECT_EQ(lightbox->tiles().size(), 8u);
    // The failure, known before the tiles ahead of it are made, still takes its turn.
    EXPECT_EQ(order, (std::vector<int>{10, 9, 11, 12, 13, 14, 15, 16, 17}));

    // The cell of frame 12 is drawn in orange ("Кадр недоступен"), its neighbours are not.
    const auto orangeIn = [&](int index) {
        for (DICOMLightboxCell* cell : lightbox->cells())
            if (cell->index() == index) {
                const QImage picture = cell->grab().toImage();
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QColor c = picture.pixelColor(x, y);
                        if (c.red() > 200 && c.green() > 100 && c.green() < 180 && c.blue() < 60) return true;
                    }
            }
        return false;
    };
    EXPECT_TRUE(orangeIn(11));
    EXPECT_FALSE(orangeIn(12));
}

TEST(DICOMLightbox, ClickShowsTheFrameAndCloses) {
    LightboxStudy study(3, 10);
    auto lightbox = shownLightbox(study.workspace);
    DICOMLightboxCell* target = nullptr;
    for (DICOMLightboxCell* cell : lightbox->cells())
        if (cell->index() == 14) target = cell;
    ASSERT_TRUE(target);
    ASSERT_EQ(lightbox->cellMenu(14, target->page(), lightbox.get())->actions().size(), 1);  // one pane outside compare
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    EXPECT_EQ(study.workspace.pane(0)->index(), 14);
    EXPECT_EQ(study.workspace.lightbox(), 0);
}

TEST(DICOMLightbox, ContextMenuSendsTheFrameToAShownPane) {
    LightboxStudy study(3, 10);
    study.workspace.layout(2, 2);
    study.workspace.setLightbox(3);
    auto lightbox = shownLightbox(study.workspace);
    const DICOMLightboxPage page = lightbox->state().request;
    const QList<QAction*> items = lightbox->cellMenu(12, page, lightbox.get())->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->text(), QStringLiteral("В панель 3"));
    items[2]->trigger();
    EXPECT_EQ(study.workspace.activePanel(), 2);
    EXPECT_EQ(study.workspace.pane(2)->index(), 12);
    EXPECT_EQ(study.workspace.mode(), DICOMViewMode::compare);
    EXPECT_EQ(study.workspace.lightbox(), 0);
}

TEST(DICOMLightbox, StaleCellDoesNothing) {
    LightboxStudy study(3, 10);
    auto lightbox = shownLightbox(study.workspace);
    const DICOMLightboxPage drawn = lightbox->state().request;
    study.workspace.pane(0)->setWindow({1, 2, false, false});
    lightbox->choose(12, drawn);
    lightbox->sendToPanel(12, 0, drawn);
    EXPECT_EQ(study.workspace.pane(0)->index(), 10);
    EXPECT_EQ(study.workspace.lightbox(), 3);
}

TEST(DICOMLightbox, ScreenShowsTheLightboxInItsWorkArea) {
    LightboxStudy study(0, 10);
    DICOMBrowser browser(&study.workspace, {}, nullptr);
    browser.resize(600, 400);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_FALSE(browser.lightboxHost()->lightbox());
    EXPECT_TRUE(browser.panels()->isVisible());

    study.workspace.setLightbox(3);
    DICOMLightbox* lightbox = browser.lightboxHost()->lightbox();
    ASSERT_TRUE(lightbox);
    EXPECT_TRUE(lightbox->isVisible());
    EXPECT_FALSE(browser.panels()->isVisible());
    EXPECT_GT(lightbox->grid()->width(), 0);
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 9); }));

    lightbox->panelsButton()->click();  // "К панелям"
    EXPECT_FALSE(browser.lightboxHost()->lightbox());
    EXPECT_TRUE(browser.panels()->isVisible());
}

TEST(DICOMLightbox, WithoutASeriesAskForOne) {
    DICOMWorkspace workspace;
    workspace.setLightbox(5);
    auto lightbox = shownLightbox(workspace);
    EXPECT_TRUE(lightbox->placeholder()->isVisible());
    EXPECT_FALSE(lightbox->grid()->isVisible());
    EXPECT_EQ(lightbox->barLabel()->text(), QStringLiteral("Панель 1  ·  4×4"));
    EXPECT_EQ(lightbox->pageIndicator()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(lightbox->backButton()->isEnabled());
    EXPECT_FALSE(lightbox->forwardButton()->isEnabled());
    EXPECT_FALSE(lightbox->sliceButton()->isVisible());
    EXPECT_TRUE(lightbox->tiles().empty());
}

TEST(DICOMLightbox, HiddenLightboxReleasesItsTiles) {
    LightboxStudy study(2, 3);
    auto lightbox = shownLightbox(study.workspace);
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 4); }));
    lightbox->hide();
    EXPECT_TRUE(lightbox->tiles().empty());
    EXPECT_FALSE(lightbox->loaded());
    lightbox->show();
    ASSERT_TRUE(test::spinUntil([&] { return pageDone(*lightbox, 4); }));
    EXPECT_EQ(lightbox->tiles().size(), 4u);
}

}  // namespace
}  // namespace varnholt
