// The PACS search sheet against a real DICOMweb server (Orthanc with its DICOMweb plugin
// on 127.0.0.1) holding generated studies: a patient name with a wildcard, the modality,
// a date range, paging through more than 50 studies, and one series retrieved through
// the sheet into the viewer.
#include <gtest/gtest.h>

#include "dicom/dicom_tag_keys.h"
#include "lesson_screen.h"
#include "pacs_sheet_driver.h"
#include "support/generated_pacs.h"
#include "support/orthanc_server.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

using namespace test;

// Takes one PACS sheet through a single long scenario on a live server. The generated studies are
// written to a folder and stored on the server, and the same vector then supplies the UIDs that
// the rows shown and the opened series are compared with. The steps build on each other: a search
// uses whatever the earlier steps left in the fields, so moving or dropping one changes what the
// later ones find. After a search is started, searched() has to succeed before the rows, the range
// or the buttons are looked at.
constexpr int kFillers = 55;  // 59 studies in all

TEST(PACSSheetOrthanc, SearchesPagesAndRetrievesASeriesIntoTheViewer) {
    // The skip returns from the test body here, before a folder or a server process is made.
    if (!OrthancServer::installed()) GTEST_SKIP() << "Orthanc is not installed";
    // Declared before the server that keeps its files inside, so the server is destroyed first and
    // the folder after it.
    const TestFolder folder("pacs-sheet-orthanc");
    std::filesystem::create_directories(folder / "server");
    std::filesystem::create_directories(folder / "images");
    OrthancServer server(folder / "server");
    ASSERT_TRUE(server.waitUntilReady()) << server.log();
    // The order matters below: the first four studies are the PETROV ones, the first three of
    // these are MR, and studies[1] is the one dated 15.03.2024.
    const std::vector<GeneratedStudy> studies = generatedStudies(kFillers);
    ASSERT_TRUE(storeStudies(server, studies, folder / "images"));

    LessonScreen screen;
    DICOMWorkspace& workspace = screen.workspace();
    screen.browser().showPACS();
    DICOMPACSSheet* sheet = screen.browser().pacsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->statusText()->text(), QStringLiteral("Введите адрес DICOMweb и выберите «Найти»."));
    EXPECT_FALSE(sheet->searchButton()->isEnabled());

    retype(sheet->serverInput(), QString::fromStdString(server.url("/dicom-web")));
    EXPECT_TRUE(sheet->searchButton()->isEnabled());

    // A name with a wildcard, started with the Return key.
    retype(sheet->patientNameInput(), QStringLiteral("PETROV*"));
    QTest::keyClick(sheet->patientNameInput(), Qt::Key_Return);
    // Checked before any waiting, so a Return that starts nothing is told apart from a search that
    // has already ended.
    ASSERT_TRUE(sheet->state().searching) << "Return starts the search";
    ASSERT_TRUE(searched(*sheet));
    ASSERT_FALSE(sheet->state().failure) << sheet->state().failure->toStdString();
    // Compared as sets, because the order in which the server lists its matches is not part of the
    // check.
    EXPECT_EQ(shownIDs(*sheet->studyModel()),
              (std::set<std::string>{studies[0].uid, studies[1].uid, studies[2].uid, studies[3].uid}));
    EXPECT_EQ(sheet->statusText()->text(), QStringLiteral("Выберите исследование для просмотра или поиска серий."));
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("1–4"));
    // The set above says nothing about order, so the row is looked up by UID instead of being
    // assumed.
    const int ivan = *sheet->studyModel()->rowOf(studies[1].uid);
    EXPECT_EQ(sheet->studyModel()->text(ivan, 0), QStringLiteral("PETROV IVAN"));
    EXPECT_EQ(sheet->studyModel()->text(ivan, 2), QStringLiteral("15.03.2024"));
    EXPECT_EQ(sheet->studyModel()->text(ivan, 3), QStringLiteral("MR"));

    // The modality, then a date range.
    retype(sheet->modalityInput(), QStringLiteral("mr"));
    // The old rows go at the edit itself, before a new search, so rows found with other criteria
    // never stand beside the changed field.
    EXPECT_EQ(sheet->studyModel()->rowCount(), 0) << "an edit empties the results";
    press(sheet->searchButton());
    ASSERT_TRUE(searched(*sheet));
    // The name is still filled in, so both criteria apply: studies[3] matches PETROV* but drops
    // out by modality. The lower-case "mr" finds studies marked MR.
    EXPECT_EQ(shownIDs(*sheet->studyModel()), (std::set<std::string>{studies[0].uid, studies[1].uid, studies[2].uid}));
    retype(sheet->startInput(), QStringLiteral("05.03.2024"));
    retype(sheet->endInput(), QStringLiteral("31.03.2024"));
    press(sheet->searchButton());
    ASSERT_TRUE(searched(*sheet));
    // The dates come on top of the name and the modality, and of the three MR studies one lies
    // between 5 and 31 March.
    EXPECT_EQ(shownIDs(*sheet->studyModel()), std::set<std::string>{studies[1].uid});

    // Every study, fifty at a time.
    press(sheet->resetButton());
    // Reset empties the search criteria but keeps the address, so the next search can start
    // without typing it again.
    EXPECT_EQ(sheet->serverInput()->text().toStdString(), server.url("/dicom-web"));
    EXPECT_TRUE(sheet->patientNameInput()->text().isEmpty());
    press(sheet->searchButton());
    ASSERT_TRUE(searched(*sheet));
    // Of the 59 studies the first page takes 50, which leaves 9 for the second, shown as 51–59.
    EXPECT_EQ(sheet->studyModel()->rowCount(), 50);
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("1–50"));
    EXPECT_FALSE(sheet->studyBackButton()->isEnabled());
    EXPECT_TRUE(sheet->studyNextButton()->isEnabled());
    std::set<std::string> all = shownIDs(*sheet->studyModel());
    press(sheet->studyNextButton());
    ASSERT_TRUE(searched(*sheet));
    // studyPages is a stack of page offsets with the shown page last: {0} at first, {0, 50} after
    // Next, and {0} again after Back.
    EXPECT_EQ(sheet->state().studyPages, (std::vector<int>{0, 50}));
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("51–59"));
    EXPECT_FALSE(sheet->studyNextButton()->isEnabled());
    EXPECT_TRUE(sheet->studyBackButton()->isEnabled());
    for (const std::string& id : shownIDs(*sheet->studyModel())) all.insert(id);
    // The set drops repeats, so 50 + 9 rows add up to 59 here only if no study appears on both
    // pages and none is missing.
    EXPECT_EQ(all.size(), studies.size()) << "the two pages hold every study once";
    press(sheet->studyBackButton());
    ASSERT_TRUE(searched(*sheet));
    EXPECT_EQ(sheet->state().studyPages, std::vector<int>{0});
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("1–50"));

    // One study, its series, and the second series opened in the viewer.
    retype(sheet->patientNameInput(), QStringLiteral("PETROV*"));
    // The same day at both ends must still find the study of that day, so the range includes its
    // limits.
    retype(sheet->startInput(), QStringLiteral("15.03.2024"));
    retype(sheet->endInput(), QStringLiteral("15.03.2024"));
    press(sheet->searchButton());
    ASSERT_TRUE(searched(*sheet));
    // Fatal on failure, because row 0 is selected next and has to be the study whose series are
    // compared below.
    ASSERT_EQ(sheet->studyModel()->rowCount(), 1);
    EXPECT_FALSE(sheet->findSeriesButton()->isEnabled());
    sheet->studyTable()->selectRow(0);
    EXPECT_EQ(sheet->statusText()->text(),
              QStringLiteral("Исследование выбрано. Можно открыть его целиком или найти отдельную серию."));
    EXPECT_TRUE(sheet->openStudyButton()->isEnabled());
    // Opening a series needs a selected series; the selected study enables just the two actions
    // that work on a study.
    EXPECT_FALSE(sheet->openSeriesButton()->isEnabled());
    press(sheet->findSeriesButton());
    ASSERT_TRUE(searched(*sheet));
    EXPECT_EQ(shownIDs(*sheet->seriesModel()),
              (std::set<std::string>{studies[1].series[0].uid, studies[1].series[1].uid}));
    const std::string picked = studies[1].series[1].uid;
    const int pickedRow = *sheet->seriesModel()->rowOf(picked);
    EXPECT_EQ(sheet->seriesModel()->text(pickedRow, 2), QStringLiteral("T2 SAG 2"));
    EXPECT_EQ(sheet->seriesModel()->text(pickedRow, 3), QStringLiteral("1"));
    sheet->seriesTable()->selectRow(pickedRow);
    ASSERT_TRUE(sheet->openSeriesButton()->isEnabled());
    press(sheet->openSeriesButton());

    // The browser is asked again on each turn instead of using the sheet pointer, which must not
    // be touched once the sheet has closed.
    EXPECT_TRUE(spinUntil([&] { return screen.browser().pacsSheet() == nullptr; }, 5000)) << "the sheet closes";
    // Being idle could also mean that loading has not begun, so the wait asks for a series as
    // well.
    ASSERT_TRUE(spinUntil([&] { return !workspace.busy() && !workspace.series().empty(); }, 60000))
        << workspace.status().toStdString();
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    // The study has two series on the server, so a count of one shows that the picked series came
    // alone and not the whole study.
    ASSERT_EQ(workspace.series().size(), 1u);
    EXPECT_EQ(workspace.series().front().first().tag(tag_key::kSeriesInstanceUID), picked);
    EXPECT_EQ(workspace.series().front().first().tag(tag_key::kStudyInstanceUID), studies[1].uid);
    EXPECT_TRUE(workspace.remoteURL().isEmpty());
}

}  // namespace
}  // namespace varnholt
