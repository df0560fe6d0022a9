// The tags and help sheets of the DICOM screen on the teaching study, opened by their keys:
// the tags of the active image with a live search, the help card closed by Return, and
// the screen's keys asleep while a sheet is up.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_help.h"
#include "dicom_screen/dicom_tags_model.h"
#include "dicom_screen/dicom_tags_view.h"
#include "lesson_screen.h"

namespace varnholt {
namespace {

using test::LessonScreen;

void focusScreen(LessonScreen& screen) {
    screen.browser().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.browser()));
    screen.browser().setFocus();
}

TEST(DICOMScreenSheets, TagsSheetListsTheActiveDocumentAndFilters) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    focusScreen(screen);
    DICOMWorkspace& workspace = screen.workspace();

    QTest::keyClick(&screen.browser(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(workspace.showTags());
    DICOMTagsView* sheet = screen.browser().tagsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    const auto& tags = workspace.pane(0)->frame()->document->tags;
    EXPECT_EQ(sheet->model()->rowCount(), static_cast<int>(tags.size()));
    const std::string firstKey((*tags.begin()).first);
    EXPECT_EQ(sheet->model()->index(0, 0).data().toString(),
              QStringLiteral("(") + QString::fromStdString(firstKey.substr(0, 4)) + QStringLiteral(",") +
                  QString::fromStdString(firstKey.substr(4)) + QStringLiteral(")"));

    // The screen's keys sleep under the sheet; typing goes into the search.
    const DICOMMouseTool tool = workspace.tool();
    QTest::keyClicks(sheet->searchField(), QStringLiteral("spider-029"));
    EXPECT_EQ(workspace.tool(), tool);
    ASSERT_EQ(sheet->model()->rowCount(), 1);
    EXPECT_EQ(sheet->model()->index(0, 0).data().toString(), QStringLiteral("(0010,0020)"));

    // A selected value is copied as plain text.
    sheet->list()->selectRow(0);
    sheet->list()->setFocus();
    QTest::keyClick(sheet->list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SPIDER-029"));
    // Also while another window is the active one (the value, never the tag).
    QApplication::clipboard()->clear();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTest::keyClick(sheet->list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SPIDER-029"));
    other.hide();
    QApplication::setActiveWindow(sheet);

    QPushButton* done = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Готово")) done = button;
    ASSERT_NE(done, nullptr);
    done->click();
    EXPECT_TRUE(test::spinUntil([&] { return !workspace.showTags() && !screen.browser().tagsSheet(); }, 5000));
}

TEST(DICOMScreenSheets, HelpOpensWithF1AndReturnClosesIt) {
    LessonScreen screen;
    // The teaching study opens as the screen appears; the test lets it finish.
    ASSERT_TRUE(screen.showLesson());
    focusScreen(screen);
    DICOMWorkspace& workspace = screen.workspace();

    QTest::keyClick(&screen.browser(), Qt::Key_F1);
    DICOMHelp* help = screen.browser().helpSheet();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(help->doneButton()->isDefault());

    // While the sheet is up, F12 is not the screen's.
    const bool overlays = workspace.showOverlays();
    QTest::keyClick(help, Qt::Key_F12);
    EXPECT_EQ(workspace.showOverlays(), overlays);

    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_TRUE(test::spinUntil([&] { return !screen.browser().helpSheet(); }, 5000));
}

TEST(DICOMScreenSheets, HelpSpeaksOfLinuxKeys) {
    QWidget parent;
    DICOMHelp help(&parent);
    QStringList texts;
    for (QLabel* label : help.findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* foreign : {"Mac", "Option", "⌥", "Fn", "⌘", "Cmd"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(foreign))) << foreign;
    for (const char* twin : {"Ctrl + Shift + T", "Ctrl + Shift + F2", "Ctrl + Shift + F3", "Ctrl + Alt + T"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(twin))) << twin;
}

}  // namespace
}  // namespace varnholt
