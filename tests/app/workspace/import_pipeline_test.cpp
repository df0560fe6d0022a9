// The import pipeline end to end on studies written at test time: what the screen is
// told while it runs, what a commit replaces, and what a failed or cancelled run leaves.
#include <gtest/gtest.h>

#include "support/file_url.h"
#include "workspace/import_scenario.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::ImportScenario;
using varnholt::test::spinUntil;
using varnholt::test::TestSeries;
using varnholt::test::writeTestFile;
using varnholt::test::writeTestSeries;
using varnholt::test::writeTestZip;

namespace {

// The count of 2 files matches the two files that ADocumentAndATextFileLeaveThePreviousStudyShown
// writes, report.pdf and notes.txt. The whole text is compared, so adding a file to that test
// means changing the number here.
const std::string noSeriesMessage =
    "В источнике не найдено поддерживаемых DICOM-изображений. Файлы: 2, другие DICOM-объекты: 0, "
    "недоступные ссылки DICOMDIR: 0. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу";
// Compared in full by the refused cases of ForeignUIDsAreRefusedWhenUIDsAreExpected.
const std::string pacsMessage = "PACS вернул снимки другого исследования или серии. Загрузка отклонена.";

using ImportPipeline = ImportScenario;

}  // namespace

// Follows one successful opening from the first status to a decoded pane. The fixture records a
// status or progress value at each change signal, so the expected lists also fix the order and the
// number of signals.
TEST_F(ImportPipeline, FolderShowsScanProgressThenTheSummaryAndTheMiddleSlice) {
    const fs::path study = studyFolder("knee-study", {.files = 45});
    // Taken before the opening, because a commit is recognised below by the generation having
    // changed.
    const QUuid before = workspace.studyGeneration();
    ASSERT_TRUE(openAndWait({study}));

    // The scan reports the first file, then each twentieth after it (21, 41), and finally the last
    // one, 45, although it is only four files further on. The list is compared whole, so a
    // repeated or additional status fails the test too.
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Чтение заголовков DICOM…",
                            "Проверено 1 из 45 файлов",
                            "Проверено 21 из 45 файлов",
                            "Проверено 41 из 45 файлов",
                            "Проверено 45 из 45 файлов",
                            "Исследований: 1 · серий: 1 · файлов DICOM: 45",
                        }));
    // One value for each of the four file counts above, without a value for the header or summary
    // status. The comparison has no tolerance: the expected numbers must be the same divisions by
    // 45, and the last is exactly 1.0.
    EXPECT_EQ(progresses, (std::vector<double>{1.0 / 45, 21.0 / 45, 41.0 / 45, 1.0}));
    EXPECT_EQ(workspace.sourceLabel(), "knee-study");
    EXPECT_FALSE(workspace.error());
    EXPECT_TRUE(workspace.hasOpened());
    EXPECT_NE(workspace.studyGeneration(), before);
    ASSERT_EQ(workspace.series().size(), 1u);
    ASSERT_EQ(workspace.panes().size(), 1u);
    EXPECT_EQ(shownSeries(), workspace.series()[0].id);
    // The indices run from 0 to 44, so the middle slice is 45 / 2 = 22.
    EXPECT_EQ(workspace.panes()[0]->index(), 22);
    EXPECT_EQ(workspace.columns(), 1);
    EXPECT_EQ(workspace.rows(), 1);
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
    EXPECT_TRUE(workspace.temporary().empty());
    // The first pane goes on to decode its frame.
    EXPECT_TRUE(spinUntil([&] { return workspace.panes()[0]->image().has_value(); }));
}

TEST_F(ImportPipeline, ZipAndFolderAreScannedTogetherAndTheExtractionGoesWithTheNextStudy) {
    // The archive gets series number 5 and the loose folder number 2, although the archive is
    // opened first. The archive's series is expected at index 1 below, so the list does not follow
    // the order of opening.
    const fs::path packed =
        studyFolder("packed", {.seriesUID = "1.2.826.0.1.3680043.10.77.1.5", .seriesNumber = 5, .files = 3});
    const fs::path archive = folder / "study.zip";
    ASSERT_TRUE(writeTestZip(packed, archive));
    const fs::path loose =
        studyFolder("loose", {.seriesUID = "1.2.826.0.1.3680043.10.77.1.2", .seriesNumber = 2, .files = 3});

    ASSERT_TRUE(openAndWait({archive, loose}));
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    // Guards the two indexed reads and back() below. Only the first two statuses and the last are
    // checked here; the scan progress between them is left to the folder test.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], "Проверка и распаковка архива…");
    EXPECT_EQ(statuses[1], "Чтение заголовков DICOM…");
    EXPECT_EQ(statuses.back(), "Исследований: 1 · серий: 2 · файлов DICOM: 6");
    EXPECT_EQ(workspace.sourceLabel(), "Выбрано источников: 2");
    ASSERT_EQ(workspace.series().size(), 2u);
    EXPECT_EQ(workspace.series()[1].first().url.find(fileURL(DICOMScratch::shared().folder())), 0u)
        << "the archive's files are read from its extraction folder";
    ASSERT_EQ(workspace.temporary().size(), 1u);
    // A copy, since the next opening empties temporary() and the path is still needed to check
    // that the folder is gone.
    const fs::path extraction = workspace.temporary()[0];
    EXPECT_EQ(extraction.parent_path(), DICOMScratch::shared().folder());
    EXPECT_TRUE(fs::is_directory(extraction));

    // The second opening needs no extraction of its own, so its commit must delete the replaced
    // study's folder and leave the list empty.
    ASSERT_TRUE(openAndWait({loose}));
    EXPECT_FALSE(fs::exists(extraction));
    EXPECT_TRUE(workspace.temporary().empty());
}

TEST_F(ImportPipeline, ADocumentAndATextFileLeaveThePreviousStudyShown) {
    ASSERT_TRUE(openAndWait({studyFolder("first", {.files = 3})}));
    // The generation and the series id are kept by value to compare after the failed import, which
    // must change neither.
    const QUuid generation = workspace.studyGeneration();
    const std::string shown = workspace.series()[0].id;
    const fs::path other = folder / "documents";
    fs::create_directory(other);
    writeTestFile(other / "report.pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n");
    writeTestFile(other / "notes.txt", "not a study");
    statuses.clear();

    // openAndWait returns true for a failed import as well, since it waits only for busy() to
    // become false. Whether the import succeeded has to be read from error().
    ASSERT_TRUE(openAndWait({other}));
    ASSERT_TRUE(workspace.error());
    EXPECT_EQ(workspace.error()->toStdString(), noSeriesMessage);
    EXPECT_EQ(workspace.status(), "Импорт не завершён");
    EXPECT_EQ(workspace.studyGeneration(), generation);
    ASSERT_EQ(workspace.series().size(), 1u);
    EXPECT_EQ(workspace.series()[0].id, shown);
    EXPECT_EQ(shownSeries(), shown);
    EXPECT_EQ(workspace.sourceLabel(), "first");

    // Still usable: the next opening clears the error and commits.
    ASSERT_TRUE(openAndWait({studyFolder("second", {.seriesUID = "1.2.9", .files = 3})}));
    EXPECT_FALSE(workspace.error());
    EXPECT_EQ(workspace.sourceLabel(), "second");
}

// Cancels from inside a status signal, which places the cancellation at a known point of the scan:
// after the first of 60 files, when the archive is already unpacked.
TEST_F(ImportPipeline, CancellingDuringTheScanKeepsTheStudyAndLeavesNoExtraction) {
    ASSERT_TRUE(openAndWait({studyFolder("first", {.files = 3})}));
    const QUuid generation = workspace.studyGeneration();
    const fs::path packed = studyFolder("packed", {.seriesUID = "1.2.826.0.1.3680043.10.77.9", .files = 60});
    const fs::path archive = folder / "big.zip";
    ASSERT_TRUE(writeTestZip(packed, archive));
    // Taken after the first study is open and before the archive is, so the comparison at the end
    // shows only what the cancelled import left in the scratch folder.
    const auto scratchBefore = scratchEntries();
    // The fixture connected its recorder first, so each status is already in the list when this
    // handler runs. The text must match the scan's wording and the 60 files written above;
    // otherwise cancel() is never called and the import runs to its commit.
    QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &workspace, [&] {
        if (workspace.status() == "Проверено 1 из 60 файлов") workspace.cancel();
    });
    statuses.clear();

    ASSERT_TRUE(openAndWait({archive}));
    EXPECT_EQ(statuses.back(), "Импорт отменён");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Импорт отменяется…"), statuses.end());
    // The final count must be missing, which shows that the scan stopped early and did not merely
    // drop its result at the end.
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "Проверено 60 из 60 файлов"), statuses.end());
    EXPECT_FALSE(workspace.error());
    EXPECT_FALSE(workspace.busy());
    EXPECT_EQ(workspace.studyGeneration(), generation);
    EXPECT_EQ(workspace.sourceLabel(), "first");
    EXPECT_EQ(scratchEntries(), scratchBefore);
}

// Runs the same four files, three of the wanted series and one stray from the same study, against
// different expected UIDs. With study and series given, the single stray refuses the whole import;
// with std::nullopt for the series, both series are accepted.
TEST_F(ImportPipeline, ForeignUIDsAreRefusedWhenUIDsAreExpected) {
    const TestSeries wanted{.studyUID = "1.2.5", .seriesUID = "1.2.5.1", .files = 3};
    struct Case {
        const char* name;
        std::optional<std::string> study, series;
        bool refused;
    } cases[] = {
        {"one document of another series", "1.2.5", "1.2.5.1", true},
        {"another study", "1.2.6", std::nullopt, true},
        {"the study only", "1.2.5", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const fs::path download = folder / "download";
        fs::create_directories(download);
        writeTestSeries(download, wanted);
        writeTestSeries(
            download, {.studyUID = "1.2.5", .seriesUID = "1.2.5.2", .seriesNumber = 2, .files = 1, .prefix = "stray"});
        // importFiles is called directly here and not through open(), so the busy state is set by
        // hand. waitForImport ends as soon as busy() is false.
        DICOMWorkspaceTestSeam::setBusy(workspace, true);
        // The folder is passed twice: as the source to scan and as the folder handed over to the
        // workspace. The workspace deletes it on a refusal and lists it in temporary() after a
        // commit.
        workspace.importFiles({download}, download, c.study, c.series);
        ASSERT_TRUE(waitForImport()) << c.name;
        if (c.refused) {
            ASSERT_TRUE(workspace.error()) << c.name;
            EXPECT_EQ(workspace.error()->toStdString(), pacsMessage) << c.name;
            EXPECT_EQ(workspace.status(), "Импорт не завершён") << c.name;
            EXPECT_FALSE(fs::exists(download)) << c.name << ": the handed-over folder is deleted";
        } else {
            EXPECT_FALSE(workspace.error()) << c.name;
            EXPECT_EQ(workspace.series().size(), 2u) << c.name;
            EXPECT_EQ(workspace.temporary(), std::vector<fs::path>{download}) << c.name;
        }
        // Every round uses the same download path, so the study reading from it is closed before
        // the next round writes there.
        workspace.clear();
    }
}

// A commit normally deletes the replaced study's extraction. Here the new study reads from a
// subfolder of it, so the folder has to pass to the new study and go only when that one is closed.
TEST_F(ImportPipeline, FilesOpenedFromTheOpenStudysExtractionKeepTheirFolder) {
    const fs::path packed = studyFolder("packed", {.files = 4});
    fs::create_directories(packed / "inner");
    writeTestSeries(packed / "inner", {.seriesUID = "1.2.826.0.1.3680043.10.77.1.8", .seriesNumber = 8, .files = 3});
    const fs::path archive = folder / "study.zip";
    ASSERT_TRUE(writeTestZip(packed, archive));
    ASSERT_TRUE(openAndWait({archive}));
    ASSERT_EQ(workspace.temporary().size(), 1u);
    const fs::path extraction = workspace.temporary()[0];

    // The user now opens a folder from inside the unpacked archive.
    ASSERT_TRUE(openAndWait({extraction / "inner"}));
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    EXPECT_TRUE(fs::is_directory(extraction / "inner"));
    // The list still names the root of the extraction, not the opened subfolder, so the later
    // clear() removes the whole tree.
    EXPECT_EQ(workspace.temporary(), std::vector<fs::path>{extraction});
    EXPECT_TRUE(spinUntil([&] { return workspace.panes()[0]->image().has_value(); }))
        << "the new study's files are still there to decode";

    workspace.clear();
    EXPECT_FALSE(fs::exists(extraction));
}

TEST_F(ImportPipeline, ResetPanelsCancelsEveryLoadAndLeavesOneEmptyPane) {
    ASSERT_TRUE(openAndWait({folder / "unused"}));  // a failing opening changes nothing
    // The handles are kept here as well as in the panes, so their cancellation can be checked
    // after the workspace has dropped those panes.
    std::vector<platform::TaskHandle> requests;
    std::vector<DICOMPaneRef> panes;
    for (int i = 0; i < 3; ++i) {
        auto pane = std::make_shared<DICOMPane>();
        auto request = platform::TaskHandle::make();
        pane->setRequest(request);
        pane->setLoading(true);
        requests.push_back(request);
        panes.push_back(pane);
    }
    workspace.setPanes(panes);
    // The settings changed here all differ from what is expected after the reset, so one that the
    // reset missed would show. The exception is fullFramesOnly, which is set to false and must
    // stay false.
    workspace.setMode(DICOMViewMode::compare);
    workspace.setColumns(3);
    workspace.setActivePanel(2);
    workspace.setLightbox(2);
    workspace.setSynchronize(false);
    workspace.setDemoEdges(true);
    workspace.setFullFramesOnly(false);

    workspace.resetPanels();
    for (const auto& request : requests) EXPECT_TRUE(request.cancelled());
    ASSERT_EQ(workspace.panes().size(), 1u);
    // The old panes are still held by the local vector, so a new pane cannot have the address of
    // the first one by chance.
    EXPECT_NE(workspace.panes()[0], panes[0]);
    EXPECT_FALSE(workspace.panes()[0]->seriesID());
    EXPECT_EQ(workspace.columns(), 1);
    EXPECT_EQ(workspace.rows(), 1);
    EXPECT_EQ(workspace.lightbox(), 0);
    EXPECT_EQ(workspace.activePanel(), 0);
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
    EXPECT_TRUE(workspace.synchronize());
    EXPECT_FALSE(workspace.demoEdges());
    EXPECT_FALSE(workspace.fullFramesOnly()) << "left as it was";
}

TEST_F(ImportPipeline, ChangesMadeWhileTheCachesEmptyDoNotSurviveTheCommit) {
    const fs::path old = studyFolder("old", {.studyUID = "1.2.60", .seriesUID = "1.2.60.1", .files = 3});
    writeTestSeries(old, {.studyUID = "1.2.60", .seriesUID = "1.2.60.2", .seriesNumber = 2, .files = 3, .prefix = "b"});
    ASSERT_TRUE(openAndWait({old}));
    const std::string oldSecond = workspace.series()[1].id;
    bool changed = false;
    // Connected after the first study is open, so only the second import sets it off. The layout
    // change is queued to run from the event loop and not inside the signal, and the flag keeps
    // the panesChanged it may cause from queuing another.
    QObject::connect(&workspace, &DICOMWorkspace::panesChanged, &workspace, [&] {
        if (!workspace.busy() || changed) return;
        changed = true;
        // The screen stays live while the caches empty: the user opens a comparison grid.
        QMetaObject::invokeMethod(
            &workspace, [&] { workspace.layout(1, 2); }, Qt::QueuedConnection);
    });

    ASSERT_TRUE(openAndWait({studyFolder("new", {.seriesUID = "1.2.61.1", .files = 3})}));
    // Without this check the test would also pass if no pane change had come during the import.
    ASSERT_TRUE(changed);
    // The grid asked for during the import had two panes. The commit must end with its own single
    // pane showing the new study's series.
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
    ASSERT_EQ(workspace.panes().size(), 1u);
    EXPECT_EQ(shownSeries(), workspace.series()[0].id);
    EXPECT_NE(shownSeries(), oldSecond);
    EXPECT_EQ(workspace.columns(), 1);
}

}  // namespace varnholt
