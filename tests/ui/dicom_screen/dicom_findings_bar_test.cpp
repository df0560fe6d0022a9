// The findings bar over a written MR and CT study: which groups show in which mode, the
// link status, the findings menu with the review of hypotheses and its contour submenus,
// the 3D button, and the teaching study's slice-range switch.
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_findings_bar.h"
#include "spin_until.h"
#include "support/test_folder.h"
#include "theme/corvasse_button.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

using test::TestSeries;

/// A square of side 10 mm in the plane z = 4, corner at (x, 0).
std::vector<DICOMVector> square(double x) { return {{x, 0, 4}, {x + 10, 0, 4}, {x + 10, 10, 4}, {x, 10, 4}}; }

QStringList titles(const QMenu* menu) {
    QStringList shown;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) shown << action->text();
    return shown;
}

QAction* item(const QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

class FindingsBar : public testing::Test {
protected:
    void SetUp() override {
        TestSeries mr;
        mr.files = 4;
        TestSeries ct = mr;
        ct.seriesUID = "1.2.826.0.1.3680043.10.5";
        ct.modality = "CT";
        ct.seriesNumber = 2;
        series = test::writeTestStudy(folder, {mr, ct});
        DICOMWorkspaceTestSeam::setSeries(workspace, series);
        workspace.selectForPanel(series[0].id, std::nullopt, 1);
        ASSERT_TRUE(test::spinUntil([&] { return workspace.pane(0)->frame().has_value(); }));
    }

    /// A contour on slice index `slice` of the shown series.
    MRIFinding add(int slice, double x) {
        workspace.setActiveFrame(slice);
        EXPECT_TRUE(workspace.addFinding(square(x), *workspace.pane(0)->seriesID()));
        return workspace.findings().back();
    }

    TestFolder folder{"findings-bar"};
    DICOMWorkspace workspace;
    std::vector<DICOMSeries> series;
    DICOMFindingsBar bar{&workspace, nullptr};
};

TEST(FindingTitle, NamesTheSliceOrMPRThePositionAndTheAreaInTheLocale) {
    MRIFinding finding;
    finding.area = 34.5;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(findingTitle(finding, 1, true, 11, russian), QStringLiteral("✓ Срез 12 · № 2 · 34,5 мм²"));
    finding.area = 8;
    EXPECT_EQ(findingTitle(finding, 0, false, std::nullopt, russian), QStringLiteral("MPR · № 1 · 8,0 мм²"));
    EXPECT_EQ(findingTitle(finding, 0, false, 0, QLocale::c()), QStringLiteral("Срез 1 · № 1 · 8.0 мм²"));
}

TEST_F(FindingsBar, ShowsItsGroupsByModeAndTheLinkStatus) {
    EXPECT_TRUE(DICOMFindingsBar::wanted(workspace));
    EXPECT_TRUE(bar.syncGroup()->isHidden()) << "2D has no synchronisation";
    EXPECT_FALSE(bar.findingsGroup()->isHidden());
    EXPECT_TRUE(bar.lessonGroup()->isHidden());
    EXPECT_EQ(bar.findingsButton()->text(), QStringLiteral("Находки · 0"));
    EXPECT_EQ(bar.findingsButton()->toolTip(), QStringLiteral("Контуры врача · без автоматического диагноза"));
    EXPECT_TRUE(bar.fieldButton()->isHidden()) << "no contours, no 3D button";

    workspace.layout(1, 2);
    EXPECT_FALSE(bar.syncGroup()->isHidden());
    EXPECT_TRUE(bar.syncButton()->prominent());
    EXPECT_FALSE(bar.separateButton()->prominent());
    EXPECT_FALSE(bar.linkStatus()->isHidden());
    workspace.setLinkedCount(0);
    EXPECT_EQ(bar.linkStatus()->text(), QStringLiteral("Нет совпадения координат"));
    EXPECT_EQ(bar.linkStatus()->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    workspace.setLinkedCount(1);
    EXPECT_EQ(bar.linkStatus()->text(), QStringLiteral("Связано · 2 из 2"));
    EXPECT_EQ(bar.linkStatus()->palette().color(QPalette::WindowText), QColor(255, 204, 0));
    bar.separateButton()->click();
    EXPECT_FALSE(workspace.synchronize());
    EXPECT_TRUE(bar.linkStatus()->isHidden());
    EXPECT_TRUE(bar.separateButton()->prominent());
    EXPECT_FALSE(bar.syncButton()->prominent());

    // 3D: no bar, except for the teaching study, where only its switch shows.
    workspace.chooseMode(DICOMViewMode::volume);
    EXPECT_FALSE(DICOMFindingsBar::wanted(workspace));
    workspace.setDemoEdges(true);
    EXPECT_TRUE(DICOMFindingsBar::wanted(workspace));
    EXPECT_TRUE(bar.syncGroup()->isHidden());
    EXPECT_TRUE(bar.findingsGroup()->isHidden());
    EXPECT_FALSE(bar.lessonGroup()->isHidden());
    EXPECT_EQ(bar.lessonText()->text(), QStringLiteral("SPIDER · полные срезы 3–24"));
    EXPECT_EQ(bar.lessonButton()->text(), QStringLiteral("Показать краевые срезы"));
    bar.lessonButton()->click();
    EXPECT_FALSE(workspace.fullFramesOnly());
    EXPECT_EQ(bar.lessonText()->text(), QStringLiteral("SPIDER · все 26, включая краевые"));
    EXPECT_EQ(bar.lessonButton()->text(), QStringLiteral("Только полные срезы"));

    workspace.setShowToolbar(false);
    EXPECT_FALSE(DICOMFindingsBar::wanted(workspace));
}

TEST_F(FindingsBar, ListsTheContoursAndGroupsThemIntoOneLesion) {
    QMenu* menu = bar.findingsMenu();
    EXPECT_EQ(titles(menu), (QStringList{"Контур находки", "Проверить гипотезы", "Собрать один очаг · 0 контуров",
                                         "Снять выбор", "Отметьте один очаг на соседних исходных срезах",
                                         "Только в текущей серии до закрытия исследования"}));
    EXPECT_FALSE(item(menu, "Собрать один очаг · 0 контуров")->isEnabled());
    EXPECT_FALSE(item(menu, "Снять выбор")->isEnabled());
    EXPECT_TRUE(item(menu, "Проверить гипотезы")->isEnabled());
    item(menu, "Контур находки")->trigger();
    EXPECT_EQ(workspace.tool(), DICOMMouseTool::finding);

    const MRIFinding first = add(1, 0);
    const MRIFinding second = add(2, 20);
    EXPECT_EQ(bar.findingsButton()->text(), QStringLiteral("Находки · 2"));
    EXPECT_EQ(bar.fieldButton()->text(), QStringLiteral("Контур в 3D"));
    EXPECT_FALSE(bar.fieldButton()->isHidden());

    workspace.group(first, true);
    menu = bar.findingsMenu();
    const QString firstTitle = findingTitle(first, 0, true, 1);
    ASSERT_NE(item(menu, firstTitle), nullptr) << titles(menu).join(" | ").toStdString();
    EXPECT_TRUE(firstTitle.startsWith(QStringLiteral("✓ Срез 2 · № 1 · ")));
    EXPECT_FALSE(item(menu, "Собрать один очаг · 1 контуров")->isEnabled());
    EXPECT_TRUE(item(menu, "Снять выбор")->isEnabled());
    EXPECT_EQ(bar.fieldButton()->text(), QStringLiteral("Контур в 3D"));
    QMenu* secondMenu = item(menu, findingTitle(second, 1, false, 2))->menu();
    ASSERT_NE(secondMenu, nullptr);
    EXPECT_EQ(titles(secondMenu), (QStringList{"Включить в очаг", "Показать в 3D", "Диагноз по контуру", "Удалить"}));
    item(secondMenu, "Включить в очаг")->trigger();
    EXPECT_EQ(workspace.groupedFindings().size(), 2u);
    EXPECT_EQ(bar.fieldButton()->text(), QStringLiteral("Очаг в 3D"));
    menu = bar.findingsMenu();
    EXPECT_TRUE(item(menu, "Собрать один очаг · 2 контуров")->isEnabled());
    EXPECT_EQ(titles(item(menu, findingTitle(second, 1, true, 2))->menu()).front(),
              QStringLiteral("Исключить из очага"));

    // Deleting the first contour renumbers the second, at once.
    item(item(menu, findingTitle(first, 0, true, 1))->menu(), "Удалить")->trigger();
    EXPECT_EQ(bar.findingsButton()->text(), QStringLiteral("Находки · 1"));
    EXPECT_EQ(bar.fieldButton()->text(), QStringLiteral("Контур в 3D"));
    EXPECT_NE(item(bar.findingsMenu(), findingTitle(second, 0, true, 2)), nullptr);
}

TEST_F(FindingsBar, OpensTheFieldForTheReviewOfHypotheses) {
    add(1, 0);
    item(bar.findingsMenu(), "Проверить гипотезы")->trigger();
    EXPECT_TRUE(workspace.showField());
    EXPECT_TRUE(workspace.fieldReviewRequested());
    EXPECT_TRUE(workspace.fieldStudyFirst());
    EXPECT_FALSE(workspace.selectedFinding().has_value()) << "the review opens on the whole series";
    EXPECT_FALSE(workspace.fieldRegistration());
    workspace.closeField();
}

TEST_F(FindingsBar, OffersTheLesionItemsOnMRFramesOnly) {
    workspace.selectForPanel(series[1].id, std::nullopt, 1);  // CT
    ASSERT_TRUE(test::spinUntil([&] { return workspace.pane(0)->frame().has_value(); }));
    const MRIFinding contour = add(1, 0);
    QMenu* menu = bar.findingsMenu();
    const QString title = findingTitle(contour, 0, false, 1);
    EXPECT_EQ(titles(menu), (QStringList{"Контур находки", title, "Только в текущей серии до закрытия исследования"}));
    EXPECT_EQ(titles(item(menu, title)->menu()), (QStringList{"Показать в 3D", "Диагноз по контуру", "Удалить"}));

    // In MPR a slab projection leaves no contour tool.
    workspace.selectForPanel(series[0].id, std::nullopt, 1);
    workspace.chooseMode(DICOMViewMode::mpr);
    EXPECT_FALSE(bar.syncGroup()->isHidden());
    EXPECT_TRUE(bar.linkStatus()->isHidden());
    EXPECT_TRUE(item(bar.findingsMenu(), "Контур находки")->isEnabled());
    workspace.setProjection(DICOMProjection::mip);
    EXPECT_FALSE(item(bar.findingsMenu(), "Контур находки")->isEnabled());
}

}  // namespace
}  // namespace varnholt
