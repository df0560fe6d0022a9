// The atlas section of the window: it shows the anatomy atlas screen over the root model's
// atlas, which keeps the screen's state when the section is left and entered again, and
// the screen's lesson button opens the lumbosacral lesson unless that is shown already.
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "atlas_screen/anatomy_workspace_view.h"
#include "atlas_screen/atlas_list_column.h"
#include "atlas_screen/atlas_structure_rows.h"
#include "atlas_screen/atlas_view_row.h"
#include "shell/atlas_screen_binding.h"
#include "shell/dashboard_fixture.h"
#include "support/atlas_files.h"
#include "theme/action_icon.h"
#include "theme/corvasse_input.h"

namespace varnholt {
namespace {

struct AtlasSection : test::DashboardFixture {
    // The atlas files are written before start(), so they are in the bundle folder whenever the
    // model comes to read them.
    void SetUp() override {
        smallTestAtlas().write(folder.bundle().toStdString());
        start();
    }
    // The order matters: the dashboard and its screens point at the model, so the model is
    // released last.
    void TearDown() override {
        dashboard.reset();
        // Screens replaced during the test go before the model they show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
    // Null while another section is shown, which the tests also use as proof that the atlas was
    // left.
    AnatomyWorkspaceView* screen() const { return qobject_cast<AnatomyWorkspaceView*>(dashboard->shownScreen()); }
};

TEST_F(AtlasSection, ShowsTheAtlasScreenOverTheRootModelsAtlas) {
    go(LabSection::atlas);
    AnatomyWorkspaceView* atlas = screen();
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->isVisible());
    // The streamed part is evaluated only when the check fails, so the error is dereferenced only
    // when there is one.
    EXPECT_FALSE(model->atlas().error()) << model->atlas().error()->toStdString();
    EXPECT_EQ(atlas->listColumn()->countLabel()->text(), QStringLiteral("7 из 7 геометрических объектов"));
    // The model is the root model's, made once.
    model->atlas().setQuery(QStringLiteral("pars fj3217"));
    // The query is set on the model and read from the screen's field. A screen working over an
    // atlas of its own would not show it.
    EXPECT_EQ(atlas->listColumn()->search()->text(), QStringLiteral("pars fj3217"));
}

TEST_F(AtlasSection, LessonButtonOpensTheLumbosacralLesson) {
    go(LabSection::atlas);
    ASSERT_NE(screen(), nullptr);
    QTest::mouseClick(screen()->listColumn()->lumbosacralButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::lumbosacral);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::lessonModule);
}

// The dashboard shows the lesson here and so has no atlas screen to click. One is made separately
// over the same model, and its unique_ptr destroys it at the end of the test, before TearDown
// releases the model.
TEST_F(AtlasSection, LessonButtonDoesNothingWhileTheLessonIsShown) {
    go(LabSection::lumbosacral);
    // The spy starts after the lesson is open, so that change is not counted. It also catches a
    // section that is left and set again, which the comparison of sections alone would miss.
    QSignalSpy changes(model.get(), &LabModel::sectionChanged);
    std::unique_ptr<AnatomyWorkspaceView> atlas(makeAtlasScreen(model.get(), nullptr));
    atlas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(atlas.get()));
    QTest::mouseClick(atlas->listColumn()->lumbosacralButton(), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->section(), LabSection::lumbosacral);
}

TEST_F(AtlasSection, LeavingAndComingBackShowsTheSameState) {
    go(LabSection::atlas);
    {
        // The pointer is confined to this block because the screen may be gone once the section
        // changes.
        AnatomyWorkspaceView* atlas = screen();
        ASSERT_NE(atlas, nullptr);
        QListView* rows = atlas->listColumn()->structureList();
        const QModelIndex disc = rows->model()->index(5, 0);  // FJ3215, the L3–L4 disc
        // Rows count from zero, so this is the sixth of the seven. The check stops the test if the
        // order of the list changes, before a different structure is clicked.
        ASSERT_EQ(disc.data(AtlasStructureRows::meshIDRole).toString(), QStringLiteral("FJ3215"));
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(disc).center());
        QComboBox* region = atlas->regionPicker();
        region->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
        // so the test emits it by hand.
        emit region->activated(1);
        QTest::mouseClick(atlas->viewRow()->tile(AtlasProjection::right), Qt::LeftButton);
        // One click has to leave the switch off, as the check after the return expects, so the
        // labels must be on at the start.
        QTest::mouseClick(atlas->viewRow()->labelsSwitch(), Qt::LeftButton);
        QTest::mouseClick(atlas->listColumn()->termsTab(), Qt::LeftButton);
        QTest::keyClicks(atlas->listColumn()->search(), QStringLiteral("Pars"));
    }
    go(LabSection::patients);
    // Makes sure the atlas screen really went, so that what follows is a second entry and not the
    // same screen still showing.
    ASSERT_EQ(screen(), nullptr);
    go(LabSection::atlas);
    AnatomyWorkspaceView* atlas = screen();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(model->atlas().selectedID(), "FJ3215");
    EXPECT_TRUE(atlas->listColumn()->termsTab()->prominent());
    EXPECT_EQ(atlas->listColumn()->shownList(), atlas->listColumn()->termList());
    EXPECT_EQ(atlas->listColumn()->search()->text(), QStringLiteral("Pars"));
    EXPECT_EQ(atlas->regionPicker()->currentText(), QStringLiteral("Поясничный отдел"));
    EXPECT_TRUE(atlas->viewRow()->tile(AtlasProjection::right)->accent());
    // The projection tile that was not chosen is checked too, since a screen that lit both would
    // pass the line above.
    EXPECT_FALSE(atlas->viewRow()->tile(AtlasProjection::posterior)->accent());
    EXPECT_FALSE(atlas->viewRow()->labelsSwitch()->isChecked());
    const QModelIndex disc = atlas->listColumn()->structureList()->model()->index(5, 0);
    // If the list had fewer rows, the index would be invalid and its data would convert to false,
    // so the check fails instead of passing by accident.
    EXPECT_TRUE(disc.data(AtlasStructureRows::selectedRole).toBool());
}

}  // namespace
}  // namespace varnholt
