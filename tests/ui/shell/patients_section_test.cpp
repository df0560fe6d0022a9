// The section "Операции" in the window: the sidebar row leads to the case screen (no
// longer the placeholder of a later version), a card made in its form is kept by the
// program's store, and a direction's "Новая операция" on the modules screen lands on it
// with its hint.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "case_screen/case_card_view.h"
#include "case_screen/case_list.h"
#include "case_screen/direction_card.h"
#include "case_screen/goal_field.h"
#include "case_screen/new_case_form.h"
#include "case_screen/patient_workspace_view.h"
#include "case_screen/row_button.h"
#include "case_screen/specialty_models_view.h"
#include "cases/patient_workspace.h"
#include "shell/dashboard_fixture.h"
#include "shell/section_placeholder.h"
#include "shell/section_sidebar.h"
#include "theme/action_icon.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

void typeAtOnce(QWidget* field, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

struct PatientsSection : test::DashboardFixture {
    void SetUp() override {
        // The diagnosis catalogues are written at build time into the program's bundle.
        for (const char* name : {"icd10-ru.json", "compact-models.json"}) {
            const QString target = QDir(folder.bundle()).filePath(QString::fromLatin1(name));
            QFile::remove(target);
            ASSERT_TRUE(
                QFile::copy(QDir(QStringLiteral(VARNHOLT_BUNDLE_DIR)).filePath(QString::fromLatin1(name)), target))
                << name;
        }
    }
    void TearDown() override {
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
    PatientWorkspaceView* screen() const { return qobject_cast<PatientWorkspaceView*>(dashboard->shownScreen()); }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PatientsSection, TheSidebarRowShowsTheCaseScreenInPlaceOfThePlaceholder) {
    start();
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::patients), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->section(), LabSection::patients);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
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
    settle();

    NewCaseFormView* form = screen()->form();
    typeAtOnce(form->nameField(), QStringLiteral("Иванов Иван Иванович"));
    typeAtOnce(form->queryField(), QStringLiteral("M51.1"));
    settle();
    RowButton* result = nullptr;
    for (RowButton* row : form->resultRows())
        if (row->objectName() == QLatin1String("M51.1")) result = row;
    ASSERT_NE(result, nullptr);
    QTest::mouseClick(result, Qt::LeftButton);
    settle();
    typeAtOnce(form->goalField(), QStringLiteral("Декомпрессия корешка S1 справа"));
    ASSERT_TRUE(form->createTile()->isEnabled());
    QTest::mouseClick(form->createTile(), Qt::LeftButton);
    settle();

    ASSERT_EQ(model->patients()->records().size(), 1u);
    const PatientRehearsal& card = model->patients()->records().front();
    EXPECT_EQ(card.fullName, "Иванов Иван Иванович");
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
    QTest::mouseClick(modules->cards().front()->newOperationButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(screen(), nullptr);
    const QString title = QString::fromStdString(model->diagnoses().models()->directions.front().title);
    EXPECT_EQ(screen()->statusLine()->text(), QStringLiteral("Выбрано направление: ") + title +
                                                  QStringLiteral(". Создайте операцию с диагнозом и целью."));
    EXPECT_TRUE(screen()->statusLine()->isVisible());
}

}  // namespace
}  // namespace varnholt
