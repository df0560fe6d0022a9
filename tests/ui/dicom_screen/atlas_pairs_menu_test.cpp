// The landmark menu of the DICOM screen's findings bar, on the teaching study in MPR
// (reached through the toolbar's MPR tile): marking the landmarks at the crosshair, the
// marked rows with their point, going back to a point, removing it, the count, the compare
// item's rule and the projections that disable the whole menu.
#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/atlas_pairs_menu.h"
#include "dicom_screen/dicom_findings_bar.h"
#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "lesson_screen.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

using test::LessonScreen;
using test::spinUntil;

QAction* itemTitled(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

QStringList titles(QMenu* menu) {
    QStringList all;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) all << action->text();
    return all;
}

TEST(LandmarkPointText, OneDecimalEachWithAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(landmarkPointText(10.26, -3.0, 120), QStringLiteral("LPS · 10.3 / -3.0 / 120.0 мм"));
    QLocale::setDefault(QLocale::c());
}

class LandmarkMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.showLesson()) << screen.workspace().status().toStdString();
        DICOMToolbarTile* mpr = nullptr;
        for (auto* tile : screen.browser().toolbar()->findChildren<DICOMToolbarTile*>())
            if (tile->title() == QStringLiteral("MPR")) mpr = tile;
        ASSERT_TRUE(mpr);
        QTest::mouseClick(mpr, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return workspace().mode() == DICOMViewMode::mpr; }, 30000));
        ASSERT_TRUE(screen.allPanelsDrawn());
        ASSERT_TRUE(spinUntil([&] { return !workspace().rendering(); }, 60000));
        menu = qobject_cast<AtlasPairsMenu*>(screen.browser().findingsBar()->atlasPairsMenu());
        ASSERT_TRUE(menu);
    }
    DICOMWorkspace& workspace() { return screen.workspace(); }
    /// Chooses `title` from the menu (or from the submenu titled `row`), as a click does.
    void choose(const QString& title, const QString& row = {}) {
        QMenu* from = menu->menu();
        if (!row.isEmpty()) {
            QAction* sub = itemTitled(from, row);
            ASSERT_TRUE(sub && sub->menu()) << row.toStdString();
            from = sub->menu();
        }
        QAction* item = itemTitled(from, title);
        ASSERT_TRUE(item) << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }

    LessonScreen screen;
    AtlasPairsMenu* menu = nullptr;
};

const QString kL34 = QStringLiteral("L3–L4 · центр диска");
const QString kL45 = QStringLiteral("L4–L5 · центр диска");
const QString kL51 = QStringLiteral("L5–S1 · центр диска");
const QString kCompare = QStringLiteral("Сопоставить с атласом");

TEST_F(LandmarkMenu, MarksRemovesAndCountsTheLandmarksOfTheSeries) {
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Ориентиры · 0"));
    EXPECT_EQ(
        titles(menu->menu()),
        (QStringList{QStringLiteral("Поместите перекрестие MPR на ориентир, затем выберите его название."), kL34, kL45,
                     kL51, QStringLiteral("L4 · крайняя задняя точка"), QStringLiteral("L5 · крайняя задняя точка"),
                     kCompare,
                     QStringLiteral("Минимум три ориентира вне одной прямой. Только в этой серии до закрытия.")}));
    EXPECT_FALSE(itemTitled(menu->menu(), kCompare)->isEnabled());

    choose(kL34);
    ASSERT_EQ(workspace().landmarks().size(), 1U) << workspace().error().value_or(QString()).toStdString();
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Ориентиры · 1"));
    const DICOMVector point = workspace().landmarks().at(AtlasLandmark::disc34);
    QAction* row = itemTitled(menu->menu(), kL34 + QStringLiteral(" ✓"));
    ASSERT_TRUE(row && row->menu());
    EXPECT_EQ(titles(row->menu()),
              (QStringList{QStringLiteral("Discus intervertebralis"), landmarkPointText(point.x, point.y, point.z),
                           QStringLiteral("К точке"), QStringLiteral("Заменить точкой перекрестия"),
                           QStringLiteral("Удалить")}));

    choose(kL45);
    choose(kL51);
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Ориентиры · 3"));
    EXPECT_TRUE(itemTitled(menu->menu(), kCompare)->isEnabled());

    choose(QStringLiteral("Удалить"), kL45 + QStringLiteral(" ✓"));
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Ориентиры · 2"));
    EXPECT_TRUE(itemTitled(menu->menu(), kL45));
    EXPECT_FALSE(itemTitled(menu->menu(), kCompare)->isEnabled());

    // Back to the point: the crosshair moves there from wherever it was.
    workspace().moveCrosshair({point.x + 20, point.y, point.z});
    choose(QStringLiteral("К точке"), kL34 + QStringLiteral(" ✓"));
    const DICOMVector cursor = workspace().cursor(DICOMPlane::sagittal);
    EXPECT_NEAR(cursor.x, point.x, 1e-6);
    EXPECT_NEAR(cursor.y, point.y, 1e-6);
    EXPECT_NEAR(cursor.z, point.z, 1e-6);
}

TEST_F(LandmarkMenu, IsDisabledOutsideASingleSliceAndHiddenOutsideMPR) {
    for (const DICOMProjection projection : {DICOMProjection::mip, DICOMProjection::minip, DICOMProjection::average}) {
        workspace().setProjection(projection);
        EXPECT_FALSE(menu->button()->isEnabled()) << rawValue(projection);
    }
    workspace().setProjection(DICOMProjection::slice);
    ASSERT_TRUE(spinUntil([&] { return !workspace().rendering(); }, 60000));
    EXPECT_TRUE(menu->button()->isEnabled());
    workspace().chooseMode(DICOMViewMode::original);
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace varnholt
