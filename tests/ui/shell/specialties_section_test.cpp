// The section "Направления" in the window: the sidebar row leads to the modules screen over the program's registry, and a card's "Новая операция" leaves a
// hint on the case store and switches to the case screen.
#include <QTest>

#include <gtest/gtest.h>

#include "case_screen/direction_card.h"
#include "case_screen/specialty_models_view.h"
#include "cases/patient_workspace.h"
#include "shell/diagnosis_dashboard_fixture.h"
#include "shell/section_sidebar.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_navigation_button.h"

namespace varnholt {
namespace {

struct SpecialtiesSection : test::DiagnosisDashboardFixture {
    SpecialtyModelsView* screen() const { return qobject_cast<SpecialtyModelsView*>(dashboard->shownScreen()); }
};

TEST_F(SpecialtiesSection, TheSidebarRowShowsTheModulesScreenOverTheProgramsRegistry) {
    start();
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::specialties), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::specialties);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_TRUE(test::showsLabel(screen(), QStringLiteral("Модули нейрохирургии")));
    ASSERT_TRUE(model->diagnoses().models().has_value());
    EXPECT_EQ(screen()->cards().size(), model->diagnoses().models()->directions.size());
    EXPECT_FALSE(screen()->cards().empty());
}

TEST_F(SpecialtiesSection, NewOperationLeavesTheHintAndShowsTheCaseScreen) {
    start();
    go(LabSection::specialties);
    ASSERT_NE(screen(), nullptr);
    ASSERT_FALSE(screen()->cards().empty());
    DirectionCard* first = screen()->cards().front();
    const QString title = QString::fromStdString(model->diagnoses().models()->directions.front().title);
    QTest::mouseClick(first->newOperationButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::patients);
    EXPECT_EQ(model->patients()->status(), QStringLiteral("Выбрано направление: ") + title +
                                               QStringLiteral(". Создайте операцию с диагнозом и целью."));
    EXPECT_EQ(screen(), nullptr);
}

}  // namespace
}  // namespace varnholt
