// The course and presentations sections on the root model: each shows its screen, the
// choice of module is the root model's and outlives the screens, and "К программе" leads
// from the presentation to the course.
#include <QTest>

#include <gtest/gtest.h>

#include "course/course_list_buttons.h"
#include "course/course_presentation_view.h"
#include "course/course_view.h"
#include "course/presentation_card.h"
#include "shell/dashboard_fixture.h"
#include "theme/action_icon.h"
#include "theme/eliding_combo_box.h"

namespace varnholt {
namespace {

using test::DashboardFixture;

TEST_F(DashboardFixture, CourseAndPresentationsShareTheChosenModuleAndLeadFromOneToTheOther) {
    start();
    go(LabSection::course);
    auto* course = qobject_cast<CourseView*>(dashboard->shownScreen());
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->card()->findChildren<QLabel*>().value(0)->text(), QStringLiteral("МОДУЛЬ 01"));
    QTest::mouseClick(course->moduleRow(QStringLiteral("03")), Qt::LeftButton);
    EXPECT_EQ(model->selectedModule(), QStringLiteral("03"));

    go(LabSection::presentations);
    auto* presentation = qobject_cast<CoursePresentationView*>(dashboard->shownScreen());
    ASSERT_NE(presentation, nullptr);
    EXPECT_EQ(presentation->picker()->currentText(), QStringLiteral("03 · Чтение МРТ поясничного отдела"));
    presentation->setPage(3);
    QTest::mouseClick(presentation->courseButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::course);
    ASSERT_NE(qobject_cast<CourseView*>(dashboard->shownScreen()), nullptr);

    // A presentation shown anew starts on the first page of the module still chosen.
    go(LabSection::presentations);
    presentation = qobject_cast<CoursePresentationView*>(dashboard->shownScreen());
    ASSERT_NE(presentation, nullptr);
    EXPECT_EQ(presentation->page(), 0);
    EXPECT_EQ(presentation->card()->moduleMark(), QStringLiteral("L5–S1 · МОДУЛЬ 03"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace varnholt
