// The section sidebar on a display: its rows, groups, selection, clicks and role picker.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include "shell/lab_fixture.h"
#include "shell/lab_model.h"
#include "shell/section_sidebar.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_navigation_button.h"

namespace varnholt {
namespace {

/// The row's visible text (the label that carries text; the others carry symbols).
QString rowText(const CorvasseNavigationButton* row) {
    // The first label with non-empty text wins, so a row that carried two texts would yield only
    // one of them here.
    for (const QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty()) return label->text();
    // A row without any text gives an empty string, which then shows up as a mismatch in the list
    // comparison instead of stopping the test.
    return {};
}

// The order of the members matters: the sidebar receives raw pointers to the model and the
// preferences, so both are built before it and, as members are destroyed in reverse order, outlive
// it.
struct SidebarFixture : ::testing::Test {
    test::LabFolder folder;
    std::unique_ptr<LabModel> model = folder.start();
    std::unique_ptr<QSettings> preferences = folder.preferences();
    SectionSidebar sidebar{model.get(), preferences.get()};

    void SetUp() override {
        sidebar.resize(246, 900);
        sidebar.show();
        // Visibility checks and mouse clicks need a window that is really on the display; a
        // failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    }
};

TEST_F(SidebarFixture, ListsTheNineteenSectionsInGroupOrderWithRussianTitles) {
    const QStringList expected = {
        "Операции",       "Кабинеты",        "DICOM и МРТ",      "Операционная",   "Разбор",
        "Атлас человека", "Атлас L5–S1",     "Клетка и терапия", "Микробиология",  "Учебная МРТ",
        "Учебный курс",   "Симулятор L5–S1", "Каталог анатомии", "Инструменты",    "Курс",
        "Презентации",    "Библиотека",      "Направления",      "Модель и голос",
    };
    const std::vector<CorvasseNavigationButton*> rows = sidebar.rowsInOrder();
    ASSERT_EQ(rows.size(), 19u);
    QStringList texts;
    // The set holds pointers, so a button returned for two places would shrink it below 19.
    std::set<CorvasseNavigationButton*> distinct(rows.begin(), rows.end());
    for (const CorvasseNavigationButton* row : rows) texts << rowText(row);
    // List equality also compares positions, so two swapped rows fail here.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(distinct.size(), 19u);
    for (LabSection section : kAllLabSections) {
        EXPECT_EQ(sidebar.row(section)->toolTip(), rawValue(section));
        EXPECT_EQ(sidebar.row(section)->accessibleName(), rawValue(section));
    }
    // The loop above compares only with rawValue; this literal pins one actual name, which is
    // longer than the row's visible "Кабинеты".
    EXPECT_EQ(sidebar.row(LabSection::cabinet)->toolTip(), QStringLiteral("Кабинеты Ombrisk"));
    EXPECT_EQ(sidebar.row(LabSection::cabinet)->accessibleDescription(), QStringLiteral("Нет подключения"));
}

TEST_F(SidebarFixture, GroupTitlesAreShownInUpperCase) {
    QStringList shown;
    // The search covers nested labels too, so the titles of the rows are collected along with
    // those of the groups; the order is not checked.
    for (const QLabel* label : sidebar.findChildren<QLabel*>()) shown << label->text();
    for (const char* title : {"РАБОЧЕЕ МЕСТО", "OMBRISK LANTREL", "МАТЕРИАЛЫ", "НАСТРОЙКИ"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(title))) << title;
}

TEST_F(SidebarFixture, ClickingARowSelectsItsSectionOnce) {
    EXPECT_TRUE(sidebar.row(LabSection::bodyAtlas)->selected());
    // The spy starts before both clicks, so its final count of 1 covers the two together: one
    // signal from the first, none from the second.
    QSignalSpy changed(model.get(), &LabModel::sectionChanged);
    CorvasseNavigationButton* review = sidebar.row(LabSection::review);
    QTest::mouseClick(review, Qt::LeftButton);
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_TRUE(review->selected());
    EXPECT_FALSE(sidebar.row(LabSection::bodyAtlas)->selected());
    QTest::mouseClick(review, Qt::LeftButton);  // the current section again: nobody is told
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(review->selected());
}

TEST_F(SidebarFixture, RolePickerStoresTheChoiceAtOnce) {
    ASSERT_TRUE(sidebar.rolePicker()->isVisible());  // no cabinet session
    QSignalSpy changed(&sidebar, &SectionSidebar::offlineResearchChanged);
    CorvasseButton* researcher = nullptr;
    for (CorvasseButton* button : sidebar.rolePicker()->findChildren<CorvasseButton*>())
        if (button->text() == QStringLiteral("Исследователь")) researcher = button;
    ASSERT_NE(researcher, nullptr);
    // Checked before the click, so that the prominence seen afterwards can only come from it.
    EXPECT_FALSE(researcher->prominent());
    QTest::mouseClick(researcher, Qt::LeftButton);
    // Read through another QSettings object than the one the sidebar was given, with no wait or
    // closing step between the click and the read.
    EXPECT_TRUE(folder.preferences()->value(QLatin1String(kOfflineResearchKey)).toBool());
    EXPECT_TRUE(researcher->prominent());
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace varnholt
