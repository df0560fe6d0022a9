// The ways in: opening locations, the open panel, the lesson, the cabinet's hand-over and
// restored case copies; cancelling; and closing the study.
#include <gtest/gtest.h>

#include <QThreadPool>

#include <memory>
#include <thread>

#include "workspace/dicom_open_panel.h"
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

namespace {

using ImportOpen = ImportScenario;

/// What the cabinet received, or that it has not been answered yet.
struct CabinetAnswer {
    // Kept apart from generation because none is a valid answer: a refused or failed import also
    // replies, just without a generation.
    bool answered = false;
    std::optional<QUuid> generation;
    // The returned function holds a pointer to this object, so the object must stay alive until
    // the answer has arrived.
    std::function<void(std::optional<QUuid>)> callback() {
        return [this](std::optional<QUuid> value) {
            answered = true;
            generation = value;
        };
    }
};

}  // namespace

TEST_F(ImportOpen, OpenWithNothingOrWhileBusyOnlyMarksThatSomethingWasOpened) {
    // An empty list starts no import and leaves the status alone, yet the workspace already counts
    // as opened.
    workspace.open({});
    EXPECT_TRUE(workspace.hasOpened());
    EXPECT_FALSE(workspace.busy());
    EXPECT_TRUE(statuses.empty());

    const fs::path first = studyFolder("first", {.files = 30});
    const fs::path second = studyFolder("second", {.seriesUID = "1.2.7", .files = 3});
    workspace.open({first});
    const auto task = workspace.importTask();
    // The second request arrives while the first import is busy and is dropped. It neither cancels
    // the running task nor replaces it, so the source label is still "first" at the end.
    workspace.open({second});
    EXPECT_FALSE(task.cancelled());
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(workspace.sourceLabel(), "first");
}

TEST_F(ImportOpen, AWorkspaceDestroyedDuringAnImportStopsItAndFreesThePool) {
    const fs::path study = studyFolder("study", {.files = 30});
    auto doomed = std::make_unique<DICOMWorkspace>();
    doomed->open({study});
    // The handle is copied out first, so that its state can still be read once the workspace is
    // gone.
    const auto task = doomed->importTask();
    ASSERT_TRUE(task);
    doomed.reset();
    EXPECT_TRUE(task.cancelled());
    // The job must not wait for a main thread that no longer answers it.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
}

TEST_F(ImportOpen, TheLessonMissingFromTheBuildIsAnErrorAndNothingElse) {
    workspace.setResourceLookup([](std::string_view, std::string_view) { return std::nullopt; });
    workspace.openLesson();
    EXPECT_EQ(workspace.error(), QStringLiteral("Учебный архив отсутствует в сборке"));
    EXPECT_FALSE(workspace.busy());
    // A lookup that finds nothing ends before anything is opened, so hasOpened stays false, unlike
    // after open() with an empty list.
    EXPECT_FALSE(workspace.hasOpened());
    EXPECT_EQ(workspace.status(), DICOMWorkspace::welcomeStatus);

    std::string askedName, askedExtension;
    const fs::path study = studyFolder("lesson", {.files = 3});
    // The lookup returns a plain folder in place of the archive. The workspace opens whatever path
    // it is given and takes the source label from it, and the earlier error is gone after the
    // import.
    workspace.setResourceLookup([&](std::string_view name, std::string_view extension) {
        askedName = name;
        askedExtension = extension;
        return std::optional(study);
    });
    workspace.openLesson();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(askedName, "SPIDER29-DICOM");
    EXPECT_EQ(askedExtension, "zip");
    EXPECT_FALSE(workspace.error());
    EXPECT_EQ(workspace.sourceLabel(), "lesson");
}

TEST_F(ImportOpen, CancelWithNothingRunningOnlySaysSo) {
    workspace.cancel();
    // The status is announced even with no import to stop, and the busy flag is not touched.
    EXPECT_EQ(statuses, std::vector<std::string>{"Импорт отменяется…"});
    EXPECT_FALSE(workspace.busy());
}

TEST(ImportOpenPanel, SettingsTable) {
    struct Case {
        bool directory, volumes;
        const char* title;
        bool files;
        bool startsAtMedia;
    } cases[] = {
        {false, false, "Открыть исследование DICOM", true, false},
        {true, false, "Открыть исследование DICOM", false, false},
        {true, true, "Выберите флешку, диск или папку DICOM", false, true},
        {false, true, "Выберите флешку, диск или папку DICOM", true, true},
    };
    // The two arguments act separately. The directory flag alone decides whether files can be
    // selected, while the volumes flag picks the title, the start folder and the removable media
    // setting.
    for (const auto& c : cases) {
        const DICOMOpenPanelSettings settings = openPanelSettings(c.directory, c.volumes);
        EXPECT_EQ(settings.title, QString::fromUtf8(c.title));
        EXPECT_EQ(settings.filesSelectable, c.files);
        EXPECT_TRUE(settings.foldersSelectable);
        EXPECT_TRUE(settings.multipleSelection);
        EXPECT_FALSE(settings.createFolders);
        EXPECT_EQ(settings.confirmLabel, "Открыть DICOM");
        // Compared with what the function returns on this machine, so the test does not depend on
        // which media folder exists there.
        EXPECT_EQ(settings.startFolder, c.startsAtMedia ? removableMediaFolder() : std::nullopt);
        EXPECT_EQ(settings.removableMedia, c.volumes);
    }
}

TEST_F(ImportOpen, TheOpenPanelOpensWhatWasConfirmedAndNothingWhenCancelled) {
    const fs::path study = studyFolder("chosen", {.files = 3});
    std::vector<DICOMOpenPanelSettings> shown;
    bool confirm = false;
    workspace.setOpenPanel(
        [&](const DICOMOpenPanelSettings& settings, std::function<void(std::vector<fs::path>)> confirmed) {
            shown.push_back(settings);
            if (confirm) confirmed({study});
        });
    workspace.chooseFiles(true, false);
    // The first call was cancelled, so nothing has been opened yet.
    EXPECT_FALSE(workspace.hasOpened());
    confirm = true;
    workspace.chooseFiles(false, false);
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(workspace.sourceLabel(), "chosen");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].filesSelectable);
    EXPECT_TRUE(shown[1].filesSelectable);
}

TEST_F(ImportOpen, CabinetFilesAnswerTheGenerationOfTheirOwnCommitOnly) {
    // Busy: the folder goes and the answer is none.
    const fs::path refused = studyFolder("refused", {.files = 3});
    // The flag is set directly, which gives a busy workspace without the timing of a real import.
    DICOMWorkspaceTestSeam::setBusy(workspace, true);
    CabinetAnswer busy;
    workspace.openCabinetFiles({refused}, refused, busy.callback());
    // No events are handled between the call and this check, so the refusal has to be answered
    // inside openCabinetFiles itself.
    EXPECT_TRUE(busy.answered);
    EXPECT_FALSE(busy.generation);
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_FALSE(workspace.hasOpened());
    // Without this reset the next hand-over would be refused as well.
    DICOMWorkspaceTestSeam::setBusy(workspace, false);

    // Success: the new study generation; the folder now belongs to the study.
    const fs::path received = studyFolder("received", {.files = 3});
    CabinetAnswer success;
    workspace.openCabinetFiles({received}, received, success.callback());
    ASSERT_TRUE(spinUntil([&] { return success.answered; }));
    EXPECT_EQ(success.generation, workspace.studyGeneration());
    // Once committed, the folder is listed among the study's temporary locations, which are
    // deleted when the study is closed.
    EXPECT_EQ(workspace.temporary(), std::vector<fs::path>{received});

    // Failure: none, and the handed-over folder is deleted.
    const fs::path broken = folder / "broken";
    fs::create_directory(broken);
    // The folder holds no DICOM file, which makes the import fail.
    writeTestFile(broken / "page.html", "<html></html>");
    CabinetAnswer failure;
    workspace.openCabinetFiles({broken}, broken, failure.callback());
    ASSERT_TRUE(spinUntil([&] { return failure.answered; }));
    EXPECT_FALSE(failure.generation);
    EXPECT_FALSE(fs::exists(broken));
    // The failed import removes only its own folder. The study opened before it keeps the files it
    // was read from.
    EXPECT_TRUE(fs::exists(received));
}

TEST_F(ImportOpen, ClosingTheStudyDuringAFailingCabinetImportIsNotReportedAsACommit) {
    const fs::path broken = folder / "broken";
    fs::create_directory(broken);
    // Thirty files make the scan report its progress, and those reports are what the slot below
    // waits for.
    for (int i = 0; i < 30; ++i) writeTestFile(broken / ("page-" + std::to_string(i) + ".html"), "<html></html>");
    bool closed = false;
    QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &workspace, [&] {
        // The space after the 1 keeps the text for 10 or more checked files from matching. The
        // flag is set before clear() because clear() changes the status too and so enters this
        // slot again.
        if (!closed && workspace.status().startsWith("Проверено 1 ")) {
            closed = true;
            workspace.clear();  // renews the study generation while the import runs
        }
    });
    CabinetAnswer answer;
    workspace.openCabinetFiles({broken}, broken, answer.callback());
    ASSERT_TRUE(spinUntil([&] { return answer.answered; }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(workspace.status(), "Импорт не завершён");
    // The study generation did change during the import, but through clear() and not through a
    // commit. Taking any new generation as a success would give a wrong answer here.
    EXPECT_FALSE(answer.generation);
}

TEST_F(ImportOpen, TheCabinetCallerStoppingCancelsOnlyAnImportThatHasNotCommitted) {
    // During the scan: cancelled, answered with none.
    const fs::path received = studyFolder("received", {.files = 40});
    std::stop_source caller;
    QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &workspace, [&] {
        if (workspace.status() == "Проверено 1 из 40 файлов") {
            // The stop request runs its callbacks on the requesting thread, and the main thread
            // waits in join() meanwhile. A callback that waited for the main thread would
            // therefore hang this test.
            std::thread([&] { caller.request_stop(); }).join();  // from another thread
        }
    });
    CabinetAnswer during;
    workspace.openCabinetFiles({received}, received, during.callback(), caller.get_token());
    ASSERT_TRUE(spinUntil([&] { return during.answered; }));
    EXPECT_FALSE(during.generation);
    // The passing status is looked up in the recorded list, because the final one has replaced it
    // by now.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Импорт отменяется…"), statuses.end());
    EXPECT_EQ(workspace.status(), "Импорт отменён");
    EXPECT_FALSE(fs::exists(received));

    // After the commit: nothing is cancelled, the answer stands.
    const fs::path next = studyFolder("next", {.files = 3});
    std::stop_source late;
    CabinetAnswer after;
    workspace.openCabinetFiles({next}, next, after.callback(), late.get_token());
    ASSERT_TRUE(spinUntil([&] { return after.answered; }));
    // Taken before the late stop, so that any change of status made by it would show.
    const QString summary = workspace.status();
    late.request_stop();
    // Lets a cancellation that was posted to the main thread run before the checks; without this
    // they could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(after.generation, workspace.studyGeneration());
    EXPECT_EQ(workspace.status(), summary);
}

TEST_F(ImportOpen, RestoredCopiesOpenOnThePreferredSeries) {
    const auto restored = [&](const std::string& name) {
        const fs::path directory = folder / name;
        fs::create_directory(directory);
        // Series n gets 2 + n files, so the three series have 3, 4 and 5 slices.
        for (int n = 1; n <= 3; ++n)
            writeTestSeries(directory, {.seriesUID = "1.2.40." + std::to_string(n),
                                        .seriesNumber = n,
                                        .files = 2 + n,
                                        .prefix = "s" + std::to_string(n)});
        return directory;
    };

    const fs::path third = restored("third");
    bool done = false;
    workspace.openRestored(third, "1.2.40.3", [&](std::optional<QUuid>) { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }));
    ASSERT_EQ(workspace.series().size(), 3u);
    EXPECT_EQ(shownSeries(), workspace.series()[2].id);
    // The preferred series has 5 slices and opens on its middle one: 5 / 2 = 2.
    EXPECT_EQ(workspace.panes()[0]->index(), 2);

    done = false;
    // A series UID that is not in the study is no error; the first series is shown instead.
    workspace.openRestored(restored("unknown"), "1.2.99", [&](std::optional<QUuid>) { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(shownSeries(), workspace.series()[0].id);
    EXPECT_FALSE(fs::exists(third)) << "the previous copy went with its study";

    const fs::path whileBusy = restored("busy");
    DICOMWorkspaceTestSeam::setBusy(workspace, true);
    const QUuid generation = workspace.studyGeneration();
    // The callback may be left out. While busy, the copy is deleted at once and the open study
    // keeps its generation.
    workspace.openRestored(whileBusy, std::nullopt);
    EXPECT_FALSE(fs::exists(whileBusy));
    EXPECT_EQ(workspace.studyGeneration(), generation);
    DICOMWorkspaceTestSeam::setBusy(workspace, false);
}

TEST_F(ImportOpen, ClearReturnsTheWorkspaceToItsInitialState) {
    const fs::path packed = studyFolder("packed", {.files = 4});
    writeTestSeries(packed,
                    {.seriesUID = "1.2.826.0.1.3680043.10.77.1.3", .seriesNumber = 3, .files = 3, .prefix = "b"});
    const fs::path archive = folder / "study.zip";
    ASSERT_TRUE(varnholt::test::writeTestZip(packed, archive));
    ASSERT_TRUE(openAndWait({archive}));
    // The layout, query, address and error are moved away from their initial values first, so that
    // the comparisons below have something to detect.
    workspace.layout(1, 2);
    workspace.setQuery("T2");
    workspace.setRemoteURL("https://example.org/study.zip");
    DICOMWorkspaceTestSeam::setError(workspace, QStringLiteral("старая ошибка"));
    // Copied before closing, because clear() empties the list and the path is needed afterwards to
    // check that the unpacked folder is gone.
    const std::vector<fs::path> owned = workspace.temporary();
    ASSERT_EQ(owned.size(), 1u);
    const QUuid opened = workspace.studyGeneration();

    workspace.clear();
    const QUuid first = workspace.studyGeneration();
    // Closing a workspace that is already closed still renews the generation, so a generation
    // remembered earlier does not match again.
    workspace.clear();
    EXPECT_NE(workspace.studyGeneration(), first);
    EXPECT_NE(first, opened);

    // A new workspace supplies the expected values, so a changed default needs no edit here. The
    // status is checked apart, since closing leaves its own message and not the welcome text.
    const DICOMWorkspace fresh;
    EXPECT_TRUE(workspace.series().empty());
    ASSERT_EQ(workspace.panes().size(), 1u);
    EXPECT_FALSE(workspace.panes()[0]->seriesID());
    EXPECT_TRUE(workspace.panes()[0]->frames().empty());
    EXPECT_EQ(workspace.columns(), fresh.columns());
    EXPECT_EQ(workspace.rows(), fresh.rows());
    EXPECT_EQ(workspace.lightbox(), fresh.lightbox());
    EXPECT_EQ(workspace.activePanel(), fresh.activePanel());
    EXPECT_EQ(workspace.mode(), fresh.mode());
    EXPECT_EQ(workspace.maximized(), fresh.maximized());
    EXPECT_EQ(workspace.synchronize(), fresh.synchronize());
    EXPECT_EQ(workspace.demoEdges(), fresh.demoEdges());
    EXPECT_EQ(workspace.linkedCount(), fresh.linkedCount());
    EXPECT_EQ(workspace.query(), fresh.query());
    EXPECT_EQ(workspace.remoteURL(), fresh.remoteURL());
    EXPECT_EQ(workspace.error(), fresh.error());
    EXPECT_EQ(workspace.sourceLabel(), fresh.sourceLabel());
    EXPECT_EQ(workspace.cine(), fresh.cine());
    EXPECT_EQ(workspace.findings().empty(), true);
    EXPECT_TRUE(workspace.groupedIDs().empty());
    EXPECT_TRUE(workspace.seriesLandmarks().empty());
    EXPECT_FALSE(workspace.showField());
    EXPECT_EQ(workspace.status(), "Исследование закрыто");
    EXPECT_TRUE(workspace.temporary().empty());
    EXPECT_FALSE(fs::exists(owned[0]));
    EXPECT_TRUE(workspace.hasOpened()) << "never returns to false";
}

}  // namespace varnholt
