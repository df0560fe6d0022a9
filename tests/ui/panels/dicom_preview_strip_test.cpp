// The series strip on a display: Ctrl-click and the menu, the pinned header, slice
// pictures freed off screen, and the active card scrolled into view.
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "panels/dicom_preview_strip.h"
#include "panels/dicom_thumbnails.h"
#include "theme/corvasse_theme.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

using Kind = DICOMPreviewRow::Kind;

class PreviewStrip : public WorkspaceTest {
protected:
    /// `count` MR series of `files` frames each; the first `inFirst` in study "…10.2".
    std::vector<DICOMSeries> showSeries(int count, int files = 1, int inFirst = 0) {
        std::vector<TestSeries> study;
        for (int i = 0; i < count; ++i)
            study.push_back(
                TestSeries{.studyUID = i < inFirst ? "1.2.826.0.1.3680043.10.2" : "1.2.826.0.1.3680043.10.3",
                           .seriesUID = "1.2.826.0.1.3680043.10.4." + std::to_string(i + 1),
                           .seriesNumber = i + 1,
                           .description = "Series " + std::to_string(i + 1),
                           .files = files});
        return show(study);
    }

    DICOMPreviewStrip& strip(int height = 600) {
        strip_ = std::make_unique<DICOMPreviewStrip>(workspace.get());
        strip_->resize(150, height);
        strip_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip_.get()));
        settle();
        return *strip_;
    }

    QPoint cardCentre(const std::string& id) {
        const QRect rect = strip_->rowRect(Kind::series, id);
        EXPECT_FALSE(rect.isEmpty()) << id;
        return rect.center();
    }

    /// A right click through the window, as the system delivers it, so that the press
    /// also brings the context menu unless it is taken.
    void rightClick(Qt::KeyboardModifiers modifiers, QPoint at) {
        QWidget* window = strip_->window();
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, modifiers, strip_->viewport()->mapTo(window, at));
    }

    /// Closes any menu that opens within the next turns of the event loop and counts it.
    void closeMenus() {
        QTimer::singleShot(50, strip_.get(), [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++menus;
                menuTitles.clear();
                if (auto* menu = qobject_cast<QMenu*>(popup))
                    for (QAction* action : menu->actions()) menuTitles << action->text();
                popup->close();
            }
        });
    }

    void TearDown() override {
        strip_.reset();
        WorkspaceTest::TearDown();
    }

    std::unique_ptr<DICOMPreviewStrip> strip_;
    int menus = 0;
    QStringList menuTitles;
};

TEST_F(PreviewStrip, SectionsInUIDOrderWithTheirCards) {
    const auto series = showSeries(3, 1, 1);
    DICOMPreviewStrip& view = strip();
    std::vector<std::pair<Kind, std::string>> rows;
    for (const auto& row : view.rows()) rows.emplace_back(row.kind, row.seriesID);
    EXPECT_EQ(rows, (std::vector<std::pair<Kind, std::string>>{{Kind::studyHeader, series[0].id},
                                                               {Kind::series, series[0].id},
                                                               {Kind::studyHeader, series[1].id},
                                                               {Kind::series, series[1].id},
                                                               {Kind::series, series[2].id}}));
    // Every visible card gets its picture.
    EXPECT_TRUE(spinUntil([&] {
        for (const auto& s : series)
            if (!view.thumbnails().look(DICOMThumbnails::Kind::series, QString::fromStdString(s.id)).bitmap)
                return false;
        return true;
    }));
}

TEST_F(PreviewStrip, ClickShowsInTheActivePaneAndCtrlClickInTheSecond) {
    const auto series = showSeries(3);
    DICOMPreviewStrip& view = strip();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cardCentre(series[1].id));
    EXPECT_EQ(workspace->mode(), DICOMViewMode::original);
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[1].id);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, cardCentre(series[2].id));
    EXPECT_EQ(workspace->mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace->columns(), 2);
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->pane(1)->seriesID(), series[2].id);
    EXPECT_EQ(workspace->panes()[0]->seriesID(), series[1].id);
    settle();

    // Ctrl with the right button does the same and opens no menu.
    workspace->setActivePanel(0);
    closeMenus();
    rightClick(Qt::ControlModifier, cardCentre(series[0].id));
    settle(150);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->pane(1)->seriesID(), series[0].id);

    // The right button alone opens the card's menu.
    closeMenus();
    rightClick(Qt::NoModifier, cardCentre(series[2].id));
    settle(150);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menuTitles, (QStringList{QStringLiteral("В активную панель"), QStringLiteral("Во вторую панель"),
                                       QStringLiteral("Открыть MPR"), QStringLiteral("Открыть 3D")}));
}

TEST_F(PreviewStrip, SectionHeaderStaysPinnedWhileItsSectionScrolls) {
    const auto series = showSeries(6, 1, 0);
    DICOMPreviewStrip& view = strip(300);
    EXPECT_FALSE(view.pinnedRow());
    view.verticalScrollBar()->setValue(120);
    settle();
    ASSERT_TRUE(view.pinnedRow());
    EXPECT_EQ(*view.pinnedRow(), 0);
    // The patient block of the header is drawn at the top, over the cards.
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(view.viewport()->width() - 3, 3).rgb(), CorvasseTheme::panel().rgb());
    // A click on the pinned header reaches no card below it.
    const std::optional<std::string> before = workspace->pane(0)->seriesID();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(workspace->pane(0)->seriesID(), before);
}

TEST_F(PreviewStrip, SlicePicturesAreFreedOffScreenAndLoadedAgain) {
    const auto series = showSeries(1, 30);
    workspace->layout(1, 2);
    DICOMPreviewStrip& view = strip(400);
    const auto slices = [&] {
        std::vector<DICOMPreviewRow> rows;
        for (const auto& row : view.rows())
            if (row.kind == Kind::slice) rows.push_back(row);
        return rows;
    }();
    ASSERT_EQ(slices.size(), 30u);
    const QString first = QString::fromStdString(slices.front().key);
    const auto shown = [&](const QString& key) {
        return view.thumbnails().look(DICOMThumbnails::Kind::slice, key).bitmap.has_value();
    };
    ASSERT_TRUE(spinUntil([&] { return shown(first); }));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_TRUE(spinUntil([&] { return !shown(first); }));
    EXPECT_TRUE(spinUntil([&] { return shown(QString::fromStdString(slices.back().key)); }));
    view.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(spinUntil([&] { return shown(first); }));

    // Clicking a slice shows it in the active pane.
    const QRect slice = view.rowRect(Kind::slice, slices[1].key);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, slice.center());
    EXPECT_EQ(workspace->pane(workspace->activePanel())->index(), 1);
}

TEST_F(PreviewStrip, ActiveSeriesChangedElsewhereIsScrolledIntoView) {
    const auto series = showSeries(8);
    DICOMPreviewStrip& view = strip(300);
    const QRect before = view.rowRect(Kind::series, series[7].id);
    ASSERT_GT(before.top(), view.viewport()->height());
    workspace->selectForPanel(series[7].id, std::nullopt, std::nullopt);
    ASSERT_TRUE(
        spinUntil([&] { return view.viewport()->rect().contains(view.rowRect(Kind::series, series[7].id)); }, 2000));

    // A new study starts the strip afresh at the top.
    DICOMWorkspaceTestSeam::setStudyGeneration(*workspace, QUuid::createUuid());
    settle();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace varnholt::test
