// The window editor and the grid picker as the doctor meets them: the editor opens on the
// active pane's window and follows the locale; the picker highlights the grid pointed at
// and opens the lightbox without leaving the comparison.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "panels/dicom_grid_picker.h"
#include "panels/dicom_window_editor.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

// Works the window editor and the grid picker as dialogs over a bare workspace, with no screen
// around them. Each dialog takes its opening state from the workspace: the editor from the pane's
// window, the picker from the current grid. Input then goes through keys, pointer or buttons, and
// the outcome is read back from the workspace, so a refused entry must leave it as it was.
TEST(DICOMWindowEditorDialog, OpensOnThePaneWindowAndAppliesWithReturn) {
    DICOMWorkspace workspace;
    workspace.pane(0)->setWindow({40.5, 400, true, false});
    DICOMWindowEditor editor(&workspace);
    editor.setLocale(QLocale(QLocale::Russian));
    EXPECT_EQ(editor.centerField()->text(), QStringLiteral("40,5"));
    EXPECT_EQ(editor.widthField()->text(), QStringLiteral("400"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // Selecting all makes the typed keys replace the old 400 instead of adding to it.
    editor.widthField()->selectAll();
    // In the Russian locale this reads as 0.5. A width of 0.5 is refused and the 1 typed below is
    // accepted.
    QTest::keyClicks(editor.widthField(), QStringLiteral("0,5"));
    EXPECT_FALSE(editor.applyButton()->isEnabled());
    QTest::keyClick(editor.widthField(), Qt::Key_Return);
    EXPECT_EQ(workspace.pane(0)->window(), (DICOMWindow{40.5, 400, true, false}));  // nothing written

    editor.widthField()->selectAll();
    QTest::keyClicks(editor.widthField(), QStringLiteral("1"));
    EXPECT_TRUE(editor.applyButton()->isEnabled());
    QTest::keyClick(editor.widthField(), Qt::Key_Return);
    // The untouched centre survives as 40.5, and the third value of the window turns from true to
    // false on applying.
    EXPECT_EQ(workspace.pane(0)->window(), (DICOMWindow{40.5, 1, false, false}));
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST(DICOMGridPickerDialog, HighlightsTheGridPointedAt) {
    DICOMWorkspace workspace;
    DICOMGridPicker picker(&workspace);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.heading()->text(), QStringLiteral("Окна  1 × 1   ·   1"));
    EXPECT_TRUE(picker.cell(1, 1)->highlighted());
    EXPECT_FALSE(picker.cell(1, 2)->highlighted());

    QTest::mouseMove(picker.cell(3, 2), picker.cell(3, 2)->rect().center());
    // The move may arrive through the event loop, so the row count is polled before the heading is
    // read.
    EXPECT_TRUE(test::spinUntil([&] { return picker.rows() == 3; }, 2000));
    EXPECT_EQ(picker.heading()->text(), QStringLiteral("Окна  3 × 2   ·   6"));
    // The highlight covers the rectangle from cell 1, 1 to the one pointed at. For 3 × 2 that is 6
    // cells: 3, 3 lies outside by its column and 4, 1 by its row.
    EXPECT_TRUE(picker.cell(3, 2)->highlighted());
    EXPECT_FALSE(picker.cell(3, 3)->highlighted());
    EXPECT_FALSE(picker.cell(4, 1)->highlighted());
}

TEST(DICOMGridPickerDialog, ComparisonStaysUnderTheLightbox) {
    // Declared before the workspace, so the folder with the written files is removed after the
    // workspace is gone.
    QTemporaryDir folder;
    test::TestSeries series;
    series.files = 3;
    DICOMWorkspace workspace;
    DICOMWorkspaceTestSeam::setSeries(workspace, test::writeTestStudy(folder.path().toStdString(), {series}));
    workspace.layout(2, 3);
    ASSERT_EQ(workspace.mode(), DICOMViewMode::compare);

    DICOMGridPicker picker(&workspace);
    picker.show();  // before any pointer may enter a cell
    EXPECT_EQ(picker.heading()->text(), QStringLiteral("Окна  2 × 3   ·   6"));
    EXPECT_TRUE(picker.cell(2, 3)->highlighted());
    EXPECT_FALSE(picker.cell(3, 3)->highlighted());
    // Attached before the click, as a spy records only what is emitted after its creation.
    QSignalSpy dismissed(&picker, &DICOMGridPicker::dismissRequested);
    picker.lightboxButton(4)->click();
    EXPECT_EQ(workspace.mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace.lightbox(), 4);
    EXPECT_EQ(dismissed.count(), 1);

    // Outside the comparison a lightbox button goes back to 2D first.
    workspace.setLightbox(0);
    workspace.chooseMode(DICOMViewMode::mpr);
    DICOMGridPicker second(&workspace);
    second.lightboxButton(3)->click();
    // The same kind of button that kept the comparison above leaves MPR, because the mode at the
    // click decides.
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
    EXPECT_EQ(workspace.lightbox(), 3);

    // A 1 × 1 cell returns the viewer to 2D.
    workspace.layout(2, 2);
    QTest::mouseClick(second.cell(1, 1), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
}

}  // namespace
}  // namespace varnholt
