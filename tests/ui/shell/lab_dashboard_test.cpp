// The dashboard on a display: which screen fills the window for each kind of section,
// the lesson modules (a host per section, the role's entry page, the empty state), the
// way back from the full-window screens, and the imaging format's reset.
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_browser.h"
#include "lesson_views/cell_atlas_view.h"
#include "lesson_views/lesson_module_fixture.h"
#include "lesson_views/local_cell_player.h"
#include "practice/operative_view.h"
#include "practice/practice_view.h"
#include "shell/lab_dashboard.h"
#include "shell/dashboard_fixture.h"
#include "shell/lab_model.h"
#include "shell/section_sidebar.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_navigation_button.h"

namespace varnholt {
namespace {

using test::buttonTitled;
using test::DashboardFixture;
using test::showsLabel;

// Cabinet is entered first so that the exit has a known section to return to: cabinet, then
// imaging, then exitViewer() must land on cabinet again.
TEST_F(DashboardFixture, ImagingSectionShowsTheDicomScreenWithoutTheSidebar) {
    start();
    go(LabSection::cabinet);
    go(LabSection::imaging);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::dicomScreen);
    auto* browser = qobject_cast<DICOMBrowser*>(dashboard->shownScreen());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(dashboard->sidebar()->isVisible());
    // Equal sizes show that the browser covers the whole window, which a hidden sidebar alone
    // would not prove.
    EXPECT_EQ(browser->size(), dashboard->size());
    browser->exitViewer();  // back where the viewer was entered from
    EXPECT_EQ(model->section(), LabSection::cabinet);
    // The replaced screen goes away before the model it shows.
    QCoreApplication::processEvents();
    // processEvents() called outside a running event loop leaves deleteLater() requests pending.
    // Sending DeferredDelete with a null receiver carries them out for every object of this
    // thread, so the old screen is destroyed here and not during teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The lesson module filling the window, or null.
CellAtlasView* lessonModule(const LabDashboard& dashboard) {
    // The cast gives null both when nothing is shown and when the shown screen is of another type,
    // so null means that no lesson module is on display.
    return qobject_cast<CellAtlasView*>(dashboard.shownScreen());
}

// A dashboard whose bundle holds an entry page for both roles. SetUp writes the pages before a
// test body calls start(), because start() already opens a lesson.
struct LessonModules : DashboardFixture {
    void SetUp() override {
        // Gives lantrel-doctor.html and lantrel-research.html, the two names the tests later
        // compare with the player's page.
        for (const char* role : {"doctor", "research"})
            ASSERT_TRUE(writeFile(folder.bundle() + QStringLiteral("/lantrel-%1.html").arg(QLatin1String(role)),
                                  test::lessonEntryPage(role)));
    }
    // A short write counts as failure: write() returns the bytes taken, or -1 on error, and either
    // differs from the full size. The file is closed when `file` goes out of scope.
    static bool writeFile(const QString& path, const QByteArray& contents) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    // The URL of a bundle file in the form the player reports, so the two can be compared
    // directly.
    QUrl page(const char* name) const { return QUrl::fromLocalFile(folder.bundle() + u'/' + QLatin1String(name)); }
    // Handles the pending events first, since they may themselves call deleteLater(), then carries
    // out the deletions. A QPointer to a replaced player can be checked for null only after this.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Walks body atlas, review, cells, microbiology and back. Only review is a screen section, so it
// is where the back link must lead.
TEST_F(LessonModules, ALessonSectionFillsTheWindowWithItsModuleAndGoesBackToTheLastScreenSection) {
    start();  // opens on the body atlas lesson
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::lessonModule);
    EXPECT_FALSE(dashboard->sidebar()->isVisible());
    CellAtlasView* module = lessonModule(*dashboard);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->topic(), LantrelTopic::body);
    EXPECT_FALSE(module->research());
    ASSERT_NE(module->player(), nullptr);
    EXPECT_EQ(module->player()->page(), page("lantrel-doctor.html"));
    EXPECT_EQ(module->size(), dashboard->size());
    // No screen section has been visited yet, so this is the way back that a fresh start supplies.
    EXPECT_EQ(dashboard->fromLesson(), LabSection::patients);

    go(LabSection::review);
    go(LabSection::cells);
    // A QPointer turns null when its object is destroyed, so the old player can be followed past
    // its deletion without a dangling pointer.
    const QPointer<LocalCellPlayer> cells = lessonModule(*dashboard)->player();
    go(LabSection::microbiology);  // lesson to lesson: the way back stays
    module = lessonModule(*dashboard);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->topic(), LantrelTopic::micro);
    // Checked before settle(): the old player may still be waiting for its deletion, and the new
    // module must already have another one.
    EXPECT_NE(module->player(), cells.data()) << "each section its own host";
    settle();
    EXPECT_TRUE(cells.isNull());

    // The link is followed inside the web page, so the section does not change at once. The wait
    // polls the model and fails the test when kPageWaitMs runs out.
    test::followBackLink(*module);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->section() == LabSection::review; }, test::kPageWaitMs));
    settle();
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::splitView);
    EXPECT_TRUE(dashboard->sidebar()->isVisible());
}

TEST_F(LessonModules, TheSidebarsRoleChoosesTheEntryPageAndAChangeReplacesThePlayer) {
    start();
    // The role is picked in a screen section because the lesson layout hides the sidebar, and a
    // mouse click needs the button on display.
    go(LabSection::review);
    CorvasseButton* researcher = buttonTitled(dashboard->sidebar(), QStringLiteral("Исследователь"));
    ASSERT_NE(researcher, nullptr);
    QTest::mouseClick(researcher, Qt::LeftButton);
    go(LabSection::lumbosacral);
    CellAtlasView* module = lessonModule(*dashboard);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->topic(), LantrelTopic::spine);
    EXPECT_TRUE(module->research());
    ASSERT_NE(module->player(), nullptr);
    EXPECT_EQ(module->player()->page(), page("lantrel-research.html"));

    // A change of role that reaches the dashboard while the module is shown.
    const QPointer<LocalCellPlayer> research = module->player();
    // click() activates the button from code, so it works although the sidebar is hidden behind
    // the module. Both role buttons are looked through and only the one with the doctor's title is
    // clicked.
    for (CorvasseButton* role : dashboard->sidebar()->rolePicker()->findChildren<CorvasseButton*>())
        if (role->text() == QStringLiteral("Врач")) role->click();
    // A role change keeps the module and swaps just its player: research() turns false, the page
    // becomes the doctor's, and the earlier player is deleted once events settle.
    EXPECT_EQ(lessonModule(*dashboard), module) << "the same module";
    EXPECT_FALSE(module->research());
    ASSERT_NE(module->player(), nullptr);
    EXPECT_EQ(module->player()->page(), page("lantrel-doctor.html"));
    settle();
    EXPECT_TRUE(research.isNull()) << "the other page's player is gone";
}

// Uses the plain fixture, not LessonModules, so no entry page is written. The module is still
// created, but it has no player and shows its unavailable part instead.
TEST_F(DashboardFixture, ALessonWithoutItsPageShowsTheEmptyState) {
    start();  // the bundle has no lesson pages
    CellAtlasView* module = lessonModule(*dashboard);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->player(), nullptr);
    ASSERT_NE(module->unavailable(), nullptr);
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Не найден файл учебного атласа")));
}

TEST_F(DashboardFixture, ScreenSectionShowsSidebarBesideItsTitledScreen) {
    // Has to come before start(), so that the library comes up without its catalog. That is why
    // the subtitle below counts 0 sources and an error label is expected.
    folder.removeResource(QStringLiteral("catalog"));
    start();
    go(LabSection::library);
    EXPECT_TRUE(dashboard->sidebar()->isVisible());
    EXPECT_TRUE(dashboard->sidebar()->row(LabSection::library)->selected());
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Библиотека")));
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("0 источника · доступ, назначение и права использования")));
    // Only the fixed prefix is compared, as the text after it depends on the failure. Hidden
    // labels do not count, so the error must really be on display.
    bool errorShown = false;
    for (const QLabel* label : dashboard->findChildren<QLabel*>())
        errorShown |= label->isVisible() && label->text().startsWith(QStringLiteral("Не загружен контент: "));
    EXPECT_TRUE(errorShown);

    // Clicking the row checks the path from sidebar to model to screen, which go() would bypass.
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::review), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Хронология действий и событий · учебная оценка")));
}

// The format decides the layout inside one section: "nifti" keeps the split view, while opening
// the viewer switches to the full-window DICOM screen with the section unchanged.
TEST_F(DashboardFixture, NiftiImagingOpensTheViewerInPlaceAndLeavingResetsTheFormat) {
    start();
    go(LabSection::patients);
    model->setImagingFormat(QStringLiteral("nifti"));
    go(LabSection::imaging);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::splitView);
    EXPECT_TRUE(dashboard->sidebar()->isVisible());
    CorvasseButton* open = buttonTitled(dashboard.get(), QStringLiteral("Открыть DICOM-просмотрщик"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::dicomScreen);
    // Opening the viewer in place must not record imaging as the previous section, or leaving the
    // viewer would lead back to imaging itself.
    EXPECT_EQ(dashboard->previousSection(), LabSection::patients);

    // Set to "nifti" once more so that the check after leaving sees a real reset, not a value that
    // was "dicom" already.
    model->setImagingFormat(QStringLiteral("nifti"));
    go(LabSection::review);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
}

// Both header buttons are found by title. The first switches hands-on mode within the section, the
// second leaves for the lesson section.
TEST_F(DashboardFixture, PracticeHeaderOpensTheSimulatorLessonAndTogglesHandsOn) {
    start();
    go(LabSection::practice);
    CorvasseButton* targets = buttonTitled(dashboard.get(), QStringLiteral("Мишени"));
    ASSERT_NE(targets, nullptr);
    QTest::mouseClick(targets, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->handsOn());
    // The toggle is seen by its title: with hands-on mode on, the header offers the way back to
    // the recordings.
    EXPECT_NE(buttonTitled(dashboard.get(), QStringLiteral("Видеозаписи")), nullptr);
    // The simulator over the root model, with the field in its stage.
    auto* practice = qobject_cast<PracticeView*>(dashboard->shownScreen());
    ASSERT_NE(practice, nullptr);
    EXPECT_NE(practice->findChild<OperativeView*>(), nullptr);

    CorvasseButton* simulator = buttonTitled(dashboard.get(), QStringLiteral("Симулятор"));
    ASSERT_NE(simulator, nullptr);
    QTest::mouseClick(simulator, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::practiceLesson);
    // Practice is a screen section, so entering the lesson from it makes it the way back, as
    // review was in the module test.
    EXPECT_EQ(dashboard->fromLesson(), LabSection::practice);
    EXPECT_EQ(buttonTitled(dashboard.get(), QStringLiteral("Симулятор")), nullptr);  // header gone with the split view
}

}  // namespace
}  // namespace varnholt
