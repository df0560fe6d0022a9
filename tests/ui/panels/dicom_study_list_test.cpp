// The study list sheet: rows from the workspace's filter, typed case-insensitively; every
// way of closing clears the query.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "panels/dicom_study_list.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

// Opens the study list over three series and checks what its table shows as the query, the privacy
// setting and the way of closing change. Typed text goes to the workspace's query, and the rows
// follow the series that match it. The query lives in the workspace and outlasts a sheet, so
// closing has to clear it or the next sheet would open filtered.
class StudyList : public WorkspaceTest {
protected:
    // The second series alone carries the name, date, modality and markup that the queries look
    // for, so a matching query leaves exactly one row. The rest use the defaults of TestSeries.
    std::vector<DICOMSeries> showThree() {
        return show({TestSeries{.files = 5},
                     TestSeries{.seriesUID = "1.2.826.0.1.3680043.10.4.2",
                                .seriesNumber = 2,
                                .modality = "CT",
                                .description = "<i>Bone</i>",
                                .patientName = "Sidorova^Anna",
                                .studyDate = "20211102",
                                .files = 3},
                     TestSeries{.studyUID = "1.2.826.0.1.3680043.10.2",
                                .seriesUID = "1.2.826.0.1.3680043.10.2.1",
                                .seriesNumber = 3,
                                .description = "T1 AX"}});
    }
    // The caller owns the sheet. It holds on to the fixture's workspace, so it is kept local to
    // the test and goes first.
    std::unique_ptr<DICOMStudyList> open() {
        auto sheet = std::make_unique<DICOMStudyList>(workspace.get());
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }
    // Reads the model's display text, not the painted cell.
    static QString cell(const DICOMStudyList& sheet, int row, int column) {
        return sheet.table()->model()->index(row, column).data().toString();
    }
};

TEST_F(StudyList, TypedQueryFiltersWhateverTheCase) {
    showThree();
    const auto sheet = open();
    EXPECT_EQ(sheet->table()->model()->rowCount(), 3);
    EXPECT_EQ(sheet->countCaption()->text(), QStringLiteral("Серий в списке · 3"));
    EXPECT_FALSE(sheet->emptyNote()->isVisible());

    // Typed in capitals against the stored Sidorova^Anna, which the row prints with a space in
    // place of the caret.
    QTest::keyClicks(sheet->searchField(), QStringLiteral("SIDOROVA"));
    EXPECT_EQ(workspace->query(), QStringLiteral("SIDOROVA"));
    ASSERT_EQ(sheet->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(*sheet, 0, 0), QStringLiteral("Sidorova Anna"));
    EXPECT_EQ(cell(*sheet, 0, 1), QStringLiteral("02.11.2021"));
    EXPECT_EQ(cell(*sheet, 0, 2), QStringLiteral("CT"));
    EXPECT_EQ(cell(*sheet, 0, 3), QStringLiteral("<i>Bone</i>"));  // shown as it stands, never as markup
    EXPECT_EQ(cell(*sheet, 0, 4), QStringLiteral("3 кадр."));

    // keyClicks appends to what is there; without this the query would become SIDOROVA2021.
    sheet->searchField()->clear();
    // Matches the stored form 20211102. The dotted form typed next is only how the cell prints it,
    // and finds nothing.
    QTest::keyClicks(sheet->searchField(), QStringLiteral("2021"));
    EXPECT_EQ(sheet->table()->model()->rowCount(), 1);
    sheet->searchField()->clear();
    QTest::keyClicks(sheet->searchField(), QStringLiteral("02.11.2021"));  // the date as the rows show it
    EXPECT_EQ(sheet->table()->model()->rowCount(), 0);
    EXPECT_TRUE(sheet->emptyNote()->isVisible());
    EXPECT_EQ(sheet->emptyNote()->text(), QStringLiteral("Серии не найдены"));
    EXPECT_EQ(sheet->countCaption()->text(), QStringLiteral("Серий в списке · 0"));
}

TEST_F(StudyList, HiddenPatientDataShowsPlaceholders) {
    showThree();
    workspace->setShowInfo(false);
    const auto sheet = open();
    // Row 1 is the CT series, as nothing is filtered. Name and description turn into placeholders
    // and the date into an empty text, while modality and frame count stay.
    EXPECT_EQ(cell(*sheet, 1, 0), QStringLiteral("Пациент"));
    EXPECT_EQ(cell(*sheet, 1, 1), QString());
    EXPECT_EQ(cell(*sheet, 1, 2), QStringLiteral("CT"));
    EXPECT_EQ(cell(*sheet, 1, 3), QStringLiteral("Серия"));
    EXPECT_EQ(cell(*sheet, 1, 4), QStringLiteral("3 кадр."));
}

TEST_F(StudyList, EveryWayOfClosingClearsTheQuery) {
    const auto series = showThree();
    const struct {
        const char* name;
        std::function<void(DICOMStudyList&)> close;
    } cases[] = {
        {"CloseButton", [](DICOMStudyList& sheet) { QTest::mouseClick(sheet.closeButton(), Qt::LeftButton); }},
        {"Escape", [](DICOMStudyList& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"WindowClosed", [](DICOMStudyList& sheet) { sheet.close(); }},
        {"Row",
         [](DICOMStudyList& sheet) {
             // visualRect is in viewport coordinates, so the click goes to the viewport and not to
             // the table itself.
             const QRect row = sheet.table()->visualRect(sheet.table()->model()->index(0, 3));
             QTest::mouseClick(sheet.table()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = open();
        QTest::keyClicks(sheet->searchField(), QStringLiteral("bone"));
        // One row proves that the query really filtered, so the empty query after closing is a
        // change. It also makes row 0 the CT series for the Row case.
        ASSERT_EQ(sheet->table()->model()->rowCount(), 1);
        c.close(*sheet);
        EXPECT_FALSE(sheet->isVisible());
        // The sheet still exists here, so it is the closing that clears the query and not the
        // destructor.
        EXPECT_EQ(workspace->query(), QString());
    }
    // The row chosen above went into the active pane.
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[1].id);

    // The teaching-study button starts its import and closes the sheet at once.
    {
        const auto sheet = open();
        QTest::keyClicks(sheet->searchField(), QStringLiteral("bone"));
        QTest::mouseClick(sheet->lessonButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(workspace->query(), QString());
        EXPECT_TRUE(workspace->busy());
        // The import outlives the closed sheet. Waiting for it here keeps the series list from
        // changing under the next sheet.
        ASSERT_TRUE(spinUntil([&] { return !workspace->busy(); }));
    }

    // The next opening lists every series again.
    const auto sheet = open();
    // Compared with the workspace's own count, since the import may have changed the list. The
    // check below rules out a match of zero with zero.
    EXPECT_EQ(sheet->table()->model()->rowCount(), static_cast<int>(workspace->series().size()));
    EXPECT_GE(sheet->table()->model()->rowCount(), 1);
}

}  // namespace
}  // namespace varnholt::test
