// The dashboard on a display: which screen fills the window for each kind of section,
// the way back from the full-window screens, and the imaging format's reset.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_browser.h"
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

TEST_F(DashboardFixture, ImagingSectionShowsTheDicomScreenWithoutTheSidebar) {
    start();
    go(LabSection::cabinet);
    go(LabSection::imaging);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::dicomScreen);
    auto* browser = qobject_cast<DICOMBrowser*>(dashboard->shownScreen());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(dashboard->sidebar()->isVisible());
    EXPECT_EQ(browser->size(), dashboard->size());
    browser->exitViewer();  // back where the viewer was entered from
    EXPECT_EQ(model->section(), LabSection::cabinet);
    // The replaced screen goes away before the model it shows.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DashboardFixture, LessonSectionFillsTheWindowAndGoesBackToTheLastScreenSection) {
    start();  // opens on the body atlas lesson
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::lessonModule);
    EXPECT_FALSE(dashboard->sidebar()->isVisible());
    EXPECT_EQ(dashboard->shownScreen()->objectName(), QStringLiteral("lessonModule"));
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Атлас человека")));
    EXPECT_EQ(dashboard->fromLesson(), LabSection::patients);

    go(LabSection::review);
    go(LabSection::cells);
    go(LabSection::microbiology);  // lesson to lesson: the way back stays
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Микробиология")));
    CorvasseButton* back = buttonTitled(dashboard.get(), QStringLiteral("Назад"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_EQ(dashboard->shownLayout(), DashboardLayout::splitView);
    EXPECT_TRUE(dashboard->sidebar()->isVisible());
}

TEST_F(DashboardFixture, ScreenSectionShowsSidebarBesideItsTitledScreen) {
    folder.removeResource(QStringLiteral("catalog"));
    start();
    go(LabSection::library);
    EXPECT_TRUE(dashboard->sidebar()->isVisible());
    EXPECT_TRUE(dashboard->sidebar()->row(LabSection::library)->selected());
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Библиотека")));
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("0 источника · доступ, назначение и права использования")));
    bool errorShown = false;
    for (const QLabel* label : dashboard->findChildren<QLabel*>())
        errorShown |= label->isVisible() && label->text().startsWith(QStringLiteral("Не загружен контент: "));
    EXPECT_TRUE(errorShown);

    QTest::mouseClick(dashboard->sidebar()->row(LabSection::review), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_TRUE(showsLabel(dashboard.get(), QStringLiteral("Хронология действий и событий · учебная оценка")));
}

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
    EXPECT_EQ(dashboard->previousSection(), LabSection::patients);

    model->setImagingFormat(QStringLiteral("nifti"));
    go(LabSection::review);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
}

TEST_F(DashboardFixture, PracticeHeaderOpensTheSimulatorLessonAndTogglesHandsOn) {
    start();
    go(LabSection::practice);
    CorvasseButton* targets = buttonTitled(dashboard.get(), QStringLiteral("Мишени"));
    ASSERT_NE(targets, nullptr);
    QTest::mouseClick(targets, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->handsOn());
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
    EXPECT_EQ(dashboard->fromLesson(), LabSection::practice);
    EXPECT_EQ(buttonTitled(dashboard.get(), QStringLiteral("Симулятор")), nullptr);  // header gone with the split view
}

}  // namespace
}  // namespace varnholt
