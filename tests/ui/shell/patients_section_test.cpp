// The section "Операции" in the window: the sidebar row leads to the case screen (no
// longer the placeholder of a later version), a card made in its form is kept by the
// program's store, and a direction's "Новая операция" on the modules screen lands on it
// with its hint.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "case_screen/case_card_view.h"
#include "case_screen/case_list.h"
#include "case_screen/direction_card.h"
#include "case_screen/new_case_form.h"
#include "case_screen/patient_workspace_view.h"
#include "case_screen/specialty_models_view.h"
#include "cases/patient_workspace.h"
#include "settle_widgets.h"
#include "shell/diagnosis_dashboard_fixture.h"
#include "shell/section_placeholder.h"
#include "shell/section_sidebar.h"
#include "theme/action_icon.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/ground_button.h"
#include "theme/growing_text_input.h"
#include "typed_text.h"

namespace varnholt {
namespace {

using test::settleWidgets;

struct PatientsSection : test::DiagnosisDashboardFixture {
    // Gives null while another screen is shown, so the tests' null checks also prove which screen
    // the dashboard shows. It is asked anew each time instead of being kept across section
    // changes.
    PatientWorkspaceView* screen() const { return qobject_cast<PatientWorkspaceView*>(dashboard->shownScreen()); }
};

TEST_F(PatientsSection, TheSidebarRowShowsTheCaseScreenInPlaceOfThePlaceholder) {
    start();
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::patients), Qt::LeftButton);
    settleWidgets();
    EXPECT_EQ(model->section(), LabSection::patients);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
    // The whole dashboard is searched for the placeholder's note, not just the case screen, so a
    // placeholder left beside it would be found too.
    EXPECT_FALSE(test::showsLabel(dashboard.get(), laterScreenNote()));
    EXPECT_TRUE(screen()->emptyState()->isVisible());
    // The form offers the program's directions and starts on the simulator's route.
    EXPECT_EQ(screen()->form()->directionPicker()->count(), int(model->diagnoses().models()->directions.size()));
    EXPECT_EQ(screen()->form()->form().directionID, QStringLiteral("spine-decompression"));
}

TEST_F(PatientsSection, ACardMadeInTheFormIsTheStoresSelectedCard) {
    start();
    go(LabSection::patients);
    ASSERT_NE(screen(), nullptr);
    settleWidgets();

    NewCaseFormView* form = screen()->form();
    test::type(form->nameField(), QStringLiteral("Иванов Иван Иванович"));
    // The diagnosis is not taken from the typed text: the query only brings up result rows, and
    // one of them has to be clicked. The widgets settle first so that the rows are there.
    test::type(form->queryField(), QStringLiteral("M51.1"));
    settleWidgets();
    GroundButton* result = nullptr;
    // Rows are recognised by their object name, which holds the diagnosis code, so the wording of
    // the row can change freely.
    for (GroundButton* row : form->resultRows())
        if (row->objectName() == QLatin1String("M51.1")) result = row;
    ASSERT_NE(result, nullptr);
    QTest::mouseClick(result, Qt::LeftButton);
    settleWidgets();
    test::type(form->goalField(), QStringLiteral("Декомпрессия корешка S1 справа"));
    // By now the name, the diagnosis and the goal are given. The check comes before the click
    // because a disabled tile would ignore it, and the failure would appear only as an empty
    // store.
    ASSERT_TRUE(form->createTile()->isEnabled());
    QTest::mouseClick(form->createTile(), Qt::LeftButton);
    settleWidgets();

    // Asserted because `front()` on an empty list is undefined. Exactly one record also shows that
    // a single click made a single card.
    ASSERT_EQ(model->patients()->records().size(), 1u);
    const PatientRehearsal& card = model->patients()->records().front();
    EXPECT_EQ(card.fullName, "Иванов Иван Иванович");
    // The new card must be the selected one too, since the screen is expected to show it without a
    // further click.
    EXPECT_EQ(model->patients()->selectedID(), card.id);
    EXPECT_EQ(model->patients()->status(), QStringLiteral("Карточка сохранена локально"));
    ASSERT_NE(screen()->card(), nullptr);
    EXPECT_TRUE(screen()->card()->isVisible());
    // The shell's cabinet block opens the cabinet section.
    EXPECT_NE(test::buttonTitled(screen()->card(), QStringLiteral("Кабинеты Ombrisk · карты боли")), nullptr);
}

TEST_F(PatientsSection, NewOperationOnTheModulesScreenLandsOnTheCaseScreenWithItsHint) {
    start();
    go(LabSection::specialties);
    auto* modules = qobject_cast<SpecialtyModelsView*>(dashboard->shownScreen());
    ASSERT_NE(modules, nullptr);
    ASSERT_FALSE(modules->cards().empty());
    // The first card is taken to stand for the first direction of the models, whose title is
    // looked up below. The two must keep the same order for the hint to match.
    QTest::mouseClick(modules->cards().front()->newOperationButton(), Qt::LeftButton);
    settleWidgets();
    ASSERT_NE(screen(), nullptr);
    const QString title = QString::fromStdString(model->diagnoses().models()->directions.front().title);
    // The hint is compared as a whole sentence with the direction's title in the middle, so a
    // click that landed on the screen but lost the chosen direction would fail here.
    EXPECT_EQ(screen()->statusLine()->text(), QStringLiteral("Выбрано направление: ") + title +
                                                  QStringLiteral(". Создайте операцию с диагнозом и целью."));
    EXPECT_TRUE(screen()->statusLine()->isVisible());
}

}  // namespace
}  // namespace varnholt
