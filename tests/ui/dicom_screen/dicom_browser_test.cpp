// The DICOM screen on the teaching study: what it opens on appearance, what the canvas
// draws, the window tool and the grid layouts, the bars and leaving the screen.
#include <QAccessible>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "lesson_screen.h"
#include "panels/dicom_panel_layout.h"
#include "panels/dicom_reconstruction_bar.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using test::LessonScreen;

TEST(DICOMBrowser, OpensTheTeachingStudyOnAppearanceAndDrawsItsMiddleSlice) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson()) << screen.workspace().status().toStdString();
    DICOMWorkspace& workspace = screen.workspace();
    ASSERT_TRUE(workspace.hasOpened());
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    const DICOMPaneRef pane = workspace.pane(0);
    EXPECT_EQ(pane->frames().size(), 26u);
    EXPECT_EQ(pane->index(), 13);  // the middle slice

    const auto panels = screen.visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->imageState(), DICOMPanel::ImageState::image);
    EXPECT_EQ(panels[0]->heading(), QStringLiteral("PHANTOM SPIDER29  –  Учебная МРТ  –  SPIDER 29  T2"));

    const QImage shot = screen.grab();
    const int disc =
        test::grey(shot, screen.onScreen(panels[0], {double(test::kDiscL3L4.column), double(test::kDiscL3L4.row)}));
    const int body =
        test::grey(shot, screen.onScreen(panels[0], {double(test::kBodyL3.column), double(test::kBodyL3.row)}));
    const int air =
        test::grey(shot, screen.onScreen(panels[0], {double(test::kAirInFront.column), double(test::kAirInFront.row)}));
    // Nucleus 620, marrow 430 and air below 12 in the stored values.
    EXPECT_GT(disc, body + 25) << "disc " << disc << ", body " << body;
    EXPECT_GT(body, air + 60) << "body " << body << ", air " << air;
    EXPECT_LT(air, 16);
    // The head is up: the L3 body is drawn above the L3/L4 disc below it.
    EXPECT_LT(screen.onScreen(panels[0], {194, 278}).y(), screen.onScreen(panels[0], {194, 255}).y());
}

TEST(DICOMBrowser, WindowDragChangesTheWindowAndTheDrawnGreys) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    workspace.assign(DICOMMouseTool::window, 0);
    DICOMPanel* panel = screen.visiblePanels().front();
    DICOMCanvas* canvas = panel->canvas();
    const DICOMWindow before = workspace.pane(0)->window();
    const QPoint discAt = screen.onScreen(panel, {194, 255});
    const int discBefore = test::grey(screen.grab(), discAt);

    const QPointF start(canvas->width() / 2.0, canvas->height() / 2.0);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, start + QPointF(10.0 * step, 8.0 * step), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(80, 64), Qt::LeftButton, Qt::NoButton);

    const DICOMWindow after = workspace.pane(0)->window();
    EXPECT_TRUE(after.center != before.center || after.width != before.width)
        << "centre " << before.center << " → " << after.center << ", width " << before.width << " → " << after.width;
    EXPECT_TRUE(test::spinUntil([&] { return test::grey(screen.grab(), discAt) != discBefore; }, 10000))
        << "the disc is still drawn at grey " << discBefore;
}

TEST(DICOMBrowser, LayoutsShowTheirPanelsInWholePixelCells) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMPanels* grid = screen.browser().panels();
    DICOMPanel* first = grid->panels().front();

    workspace.layout(2, 2);
    ASSERT_TRUE(screen.allPanelsDrawn());
    auto shown = screen.visiblePanels();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], first) << "panel 0 survives the mode change";
    const QRect area = grid->rect();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i]->geometry(), panelCell(area, i, 2, 2)) << "panel " << i;
        EXPECT_EQ(shown[i]->imageState(), DICOMPanel::ImageState::image) << "panel " << i;
        EXPECT_TRUE(shown[i]->badge()->isVisible());
        EXPECT_EQ(shown[i]->badge()->text(), QString::number(i + 1));
    }
    EXPECT_LT(shown[1]->geometry().top(), shown[2]->geometry().top()) << "0 and 1 on the top row";

    // Maximised: panel 3 alone over the whole area; the others stay alive beneath it.
    const std::vector<DICOMPanel*> before = grid->panels();
    workspace.maximize(3);
    QCoreApplication::processEvents();
    shown = screen.visiblePanels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->index(), 3);
    EXPECT_EQ(shown[0]->geometry(), area);
    for (DICOMPanel* panel : grid->panels()) {
        EXPECT_EQ(panel->geometry(), area);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->state().invisible, panel->index() != 3) << "panel " << panel->index();
    }
    workspace.maximize(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->panels(), before) << "un-maximising shows the same panel views";
    EXPECT_EQ(screen.visiblePanels().size(), 4u);

    // MPR: the reconstruction bar over three planes side by side; maximised, only the
    // active plane is shown.
    workspace.chooseMode(DICOMViewMode::mpr);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->panels().size(), 3u);
    EXPECT_EQ(grid->panels().front(), first);
    const QRect belowBar = grid->panelArea()->rect();
    EXPECT_EQ(belowBar.size(), QSize(area.width(), area.height() - DICOMReconstructionBar::kHeight));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grid->panels()[i]->geometry(), panelCell(belowBar, i, 3, 1)) << "plane " << i;
    workspace.maximize(1);
    QCoreApplication::processEvents();
    shown = screen.visiblePanels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->index(), 1);
    EXPECT_EQ(shown[0]->geometry(), belowBar);

    // Back to 2D: panel 0 stays, the other ones go.
    workspace.chooseMode(DICOMViewMode::original);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->panels().size(), 1u);
    EXPECT_EQ(grid->panels().front(), first);
    EXPECT_FALSE(first->badge()->isVisible());

    // A new study builds fresh panels.
    workspace.clear();
    QCoreApplication::processEvents();
    EXPECT_NE(grid->panels().front(), first);
    EXPECT_FALSE(grid->isVisible()) << "no study, no grid";
}

TEST(DICOMBrowser, PanelTitlesAndKeysFollowTheMode) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    const DICOMPaneRef pane = workspace.pane(0);
    const QString seriesID = QString::fromStdString(*pane->seriesID());
    EXPECT_EQ(panelFrameKey(workspace, 0), QString::fromStdString(pane->frame()->id()));
    EXPECT_TRUE(panelFrameKey(workspace, 0).endsWith(QStringLiteral("#0")));  // one frame per file

    workspace.setShowInfo(false);
    EXPECT_EQ(panelHeading(workspace, 0), QStringLiteral("MR · Серия 1"));
    workspace.setShowInfo(true);

    DICOMPanel* panel = screen.browser().panels()->panels().front();
    const std::vector<std::pair<QString, std::string>> entries = panel->seriesMenuEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, QStringLiteral("SPIDER 29  T2 [26]"));

    workspace.chooseMode(DICOMViewMode::volume);
    EXPECT_EQ(panelFrameKey(workspace, 0), QStringLiteral("volume-") + seriesID);
    EXPECT_EQ(panelHeading(workspace, 0), QStringLiteral("3D  –  PHANTOM SPIDER29  –  Учебная МРТ  –  SPIDER 29  T2"));

    workspace.chooseMode(DICOMViewMode::mpr);
    struct TitleCase {
        int index;
        double yaw;
        QString title;
    };
    const TitleCase titles[] = {
        {0, 0.0, QStringLiteral("Аксиальная · Planum transversum")},
        {1, 0.01, QStringLiteral("Фронтальная · Planum coronale")},
        {2, 0.02, QStringLiteral("Сагиттальная · Planum sagittale · косая")},
    };
    for (const TitleCase& c : titles) {
        workspace.setObliqueYaw(c.yaw);
        EXPECT_EQ(panelHeading(workspace, c.index), c.title) << c.index;
    }
}

TEST(DICOMBrowser, PanelsTakeDropsOfThisStudyOnly) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    workspace.layout(1, 2);
    ASSERT_TRUE(screen.allPanelsDrawn());
    DICOMPanel* target = screen.browser().panels()->panels()[1];
    const std::string series = workspace.series().front().id;

    struct DropCase {
        const char* name;
        QString text;
        bool accepted;
    };
    const DropCase cases[] = {
        {"slice of this study", workspace.dragToken(series, 5), true},
        {"plain words", QStringLiteral("не срез"), false},
        {"empty text", QString(), false},
    };
    for (const DropCase& c : cases) {
        QMimeData mime;
        mime.setText(c.text);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << c.name;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted) << c.name;
    }
    EXPECT_EQ(workspace.pane(1)->index(), 5);
    EXPECT_EQ(workspace.activePanel(), 1);
}

TEST(DICOMBrowser, BarsFollowTheWorkspace) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMBrowser& browser = screen.browser();
    EXPECT_FALSE(browser.busyBar()->isVisible());
    EXPECT_FALSE(browser.errorBanner()->isVisible());
    EXPECT_TRUE(browser.statusLine()->isVisible());
    EXPECT_EQ(browser.toolLabel()->text(), QStringLiteral("ЛКМ · Срезы"));
    EXPECT_TRUE(browser.datasetLink()->isVisible()) << "the first pane shows the teaching study";

    DICOMWorkspaceTestSeam::setError(workspace, QStringLiteral("<b>файл.dcm</b> не читается"));
    EXPECT_TRUE(browser.errorBanner()->isVisible());
    auto* hide = browser.errorBanner()->findChildren<QPushButton*>().back();
    hide->click();
    EXPECT_FALSE(workspace.error());
    EXPECT_FALSE(browser.errorBanner()->isVisible());

    browser.setHovered(QStringLiteral("Масштаб · Z"));
    EXPECT_EQ(browser.statusText(), QStringLiteral("Масштаб · Z"));
    EXPECT_EQ(browser.toolLabel()->text(), QStringLiteral("ЛКМ · Срезы"));
    browser.setHovered(std::nullopt);
    EXPECT_EQ(browser.statusText(), workspace.status());

    workspace.setShowToolbar(false);
    DICOMWorkspaceTestSeam::setBusy(workspace, true);
    EXPECT_FALSE(browser.statusLine()->isVisible());
    EXPECT_TRUE(browser.busyBar()->isVisible());
    DICOMWorkspaceTestSeam::setBusy(workspace, false);
}

TEST(DICOMBrowser, DoesNotOpenTheTeachingStudyOnceSomethingWasOpened) {
    LessonScreen screen;
    screen.workspace().setHasOpened(true);
    screen.show();
    QTest::qWait(300);
    EXPECT_FALSE(screen.workspace().busy());
    EXPECT_TRUE(screen.workspace().series().empty());
    EXPECT_FALSE(screen.browser().panels()->isVisible());
}

TEST(DICOMBrowser, LeavingStopsCineAndClosesTheField) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    workspace.setCine(true);
    workspace.setShowField(true);
    screen.browser().hide();
    EXPECT_FALSE(workspace.cine());
    EXPECT_FALSE(workspace.showField());
}

TEST(DICOMBrowser, ExitViewerReturnsToThePreviousSection) {
    struct ExitCase {
        const char* name;
        LabSection previous;
        LabSection current;
        LabSection expected;
        int changes;
    };
    const ExitCase cases[] = {
        {"back to the cabinet", LabSection::cabinet, LabSection::imaging, LabSection::cabinet, 1},
        {"imaging leads to patients", LabSection::imaging, LabSection::imaging, LabSection::patients, 1},
        {"already there", LabSection::patients, LabSection::patients, LabSection::patients, 0},
    };
    for (const ExitCase& c : cases) {
        LessonScreen screen(c.previous);
        screen.workspace().setHasOpened(true);
        screen.model().setSection(c.current);
        QSignalSpy changed(&screen.model(), &LabModel::sectionChanged);
        screen.browser().exitViewer();
        EXPECT_EQ(screen.model().section(), c.expected) << c.name;
        EXPECT_EQ(changed.count(), c.changes) << c.name;
    }
}

}  // namespace
}  // namespace varnholt
