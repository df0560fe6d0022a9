// A study downloaded into the viewer: the link check, the download from a loopback server
// with its progress lines, cancelling and failing without a folder left behind, and
// progress reports that arrive after the download has ended.
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "loopback_http_server.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/import_scenario.h"

namespace varnholt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const QString kLinkRefused =
    QStringLiteral("Укажите прямую HTTPS-ссылку на DICOM или ZIP. HTTP доступен для локального сервера");
const std::string kReadingHeaders = "Чтение заголовков DICOM…";

/// One DICOM file of 800 x 800 16-bit samples: a little above 1 MB.
std::string megabyteStudy() {
    DicomTestDataSet data = greyImage16(800, 800, std::vector<std::uint16_t>(640'000, 7));
    data.set(0x0008, 0x0060, "CS", "MR");
    return dicomFileBytes(data);
}

ScriptedReply slowReply(const std::string& body, std::chrono::milliseconds delay) {
    return {
        .head = replyHead(200, {"Content-Type: application/dicom", "Content-Length: " + std::to_string(body.size())}),
        .body = body,
        .chunkSize = 200'000,
        .chunkDelay = delay};
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class WorkspaceDownload : public ImportScenario {
protected:
    void download(const std::string& url, std::optional<std::string> study = std::nullopt,
                  std::optional<std::string> series = std::nullopt) {
        workspace.setRemoteURL(QString::fromStdString(url));
        workspace.downloadURL(std::move(study), std::move(series));
    }
};

class WorkspaceRefusedLink : public WorkspaceDownload, public testing::WithParamInterface<const char*> {};

TEST_P(WorkspaceRefusedLink, SetsTheErrorAndNothingElse) {
    workspace.setShowImportURL(true);
    download(GetParam());
    EXPECT_EQ(workspace.error(), kLinkRefused);
    EXPECT_FALSE(workspace.busy());
    EXPECT_TRUE(workspace.showImportURL());
    EXPECT_EQ(workspace.remoteURL().toStdString(), GetParam());
    EXPECT_FALSE(DICOMWorkspaceTestSeam::downloads(workspace));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceRefusedLink,
                         testing::Values("http://93.184.216.34/study.zip", "https://user:secret@example.org/study.zip",
                                         "исследование", ""));

TEST_F(WorkspaceDownload, TrimsTheLinkAndIgnoresRequestsWhileBusy) {
    std::string fetched;
    fs::path target;
    workspace.setStudyFetch([&](DICOMURLDownload&, const std::string& url, const fs::path& to, const auto&, auto) {
        fetched = url;
        target = to;
        throw DICOMError("Сервер вернул ошибку (HTTP 500).");
    });
    workspace.setShowImportURL(true);
    download("  https://example.org/study.zip\n");
    EXPECT_TRUE(workspace.busy());
    EXPECT_TRUE(workspace.hasOpened());
    EXPECT_FALSE(workspace.showImportURL());
    EXPECT_TRUE(workspace.remoteURL().isEmpty());
    EXPECT_EQ(workspace.status().toStdString(), "Загрузка исследования…");

    download("https://example.org/other.zip");  // a download runs: ignored, link kept
    EXPECT_EQ(workspace.remoteURL().toStdString(), "https://example.org/other.zip");

    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(fetched, "https://example.org/study.zip");
    EXPECT_EQ(target.filename(), "download");
    EXPECT_EQ(target.parent_path().parent_path(), DICOMScratch::shared().folder());
    EXPECT_FALSE(fs::exists(target.parent_path()));
    EXPECT_EQ(workspace.error(), QStringLiteral("Сервер вернул ошибку (HTTP 500)."));
    EXPECT_EQ(workspace.status().toStdString(), "Загрузка не завершена");
    EXPECT_FALSE(DICOMWorkspaceTestSeam::downloads(workspace));
}

TEST_F(WorkspaceDownload, ShowsProgressAndImportsWhatArrived) {
    LoopbackHTTPServer server;
    const std::string body = megabyteStudy();
    server.on("/study.dcm", slowReply(body, 150ms));
    download(server.url("/study.dcm"));
    ASSERT_TRUE(waitForImport());

    EXPECT_FALSE(workspace.error()) << workspace.error()->toStdString();
    const auto reading = std::find(statuses.begin(), statuses.end(), kReadingHeaders);
    ASSERT_NE(reading, statuses.end());
    const bool reported = std::any_of(statuses.begin(), reading, [](const std::string& s) {
        return s == "Загружено 0 МБ из 1 МБ" || s == "Загружено 1 МБ из 1 МБ";
    });
    EXPECT_TRUE(reported);
    for (const double progress : progresses) {
        EXPECT_GE(progress, 0);
        EXPECT_LE(progress, 1);
    }
    EXPECT_TRUE(startsWith(workspace.status().toStdString(), "Исследований: 1 · серий: 1"));
    EXPECT_EQ(workspace.sourceLabel(), QStringLiteral("download"));
    ASSERT_EQ(workspace.temporary().size(), 1u);
    const fs::path folder = workspace.temporary().front();
    EXPECT_EQ(fs::file_size(folder / "download"), body.size());
    EXPECT_EQ(folder.parent_path(), DICOMScratch::shared().folder());

    workspace.clear();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(WorkspaceDownload, AZipLinkRunsTheWholeImport) {
    const fs::path archive = folder / "study.zip";
    ASSERT_TRUE(writeTestZip(studyFolder("zipped", TestSeries{.files = 3}), archive));
    const std::string body = readBytes(archive);
    LoopbackHTTPServer server;
    server.on(
        "/study.zip",
        {.head = replyHead(200, {"Content-Type: application/zip", "Content-Length: " + std::to_string(body.size())}),
         .body = body});
    download(server.url("/study.zip"));
    ASSERT_TRUE(waitForImport());

    EXPECT_FALSE(workspace.error()) << workspace.error()->toStdString();
    const auto unpacking = std::find(statuses.begin(), statuses.end(), "Проверка и распаковка архива…");
    ASSERT_NE(unpacking, statuses.end());
    EXPECT_NE(std::find(unpacking, statuses.end(), kReadingHeaders), statuses.end());
    EXPECT_EQ(workspace.status().toStdString(), "Исследований: 1 · серий: 1 · файлов DICOM: 3");
    EXPECT_EQ(workspace.sourceLabel(), QStringLiteral("download"));
    EXPECT_EQ(workspace.temporary().size(), 2u);  // the download and its unpacked archive
}

TEST_F(WorkspaceDownload, CancelWhileBytesArriveLeavesNothingAndKeepsTheStudy) {
    ASSERT_TRUE(openAndWait({studyFolder("shown")}));
    const auto shown = shownSeries();
    const auto before = scratchEntries();
    LoopbackHTTPServer server;
    server.on("/study.dcm", slowReply(megabyteStudy(), 400ms));
    download(server.url("/study.dcm"));
    ASSERT_TRUE(spinUntil([&] { return startsWith(workspace.status().toStdString(), "Загружено "); }));
    workspace.cancel();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(workspace.status().toStdString(), "Загрузка отменена");
    EXPECT_FALSE(workspace.error());
    EXPECT_EQ(shownSeries(), shown);
    EXPECT_EQ(scratchEntries(), before);
    EXPECT_FALSE(DICOMWorkspaceTestSeam::downloads(workspace));
}

TEST_F(WorkspaceDownload, ServerFailureIsReportedWithoutAFolderLeft) {
    const auto before = scratchEntries();
    LoopbackHTTPServer server;  // every target answers 404
    download(server.url("/missing.zip"));
    ASSERT_TRUE(waitForImport());
    ASSERT_TRUE(workspace.error());
    EXPECT_NE(workspace.error()->indexOf("(HTTP 404)"), -1) << workspace.error()->toStdString();
    EXPECT_EQ(workspace.status().toStdString(), "Загрузка не завершена");
    EXPECT_EQ(scratchEntries(), before);
}

// Reports cross to the UI thread without being awaited; one that arrives after the
// download ended must not overwrite what came after it.
enum class Ending { committed, importFailed, downloadFailed, cancelled };

struct LateReportCase {
    const char* name;
    Ending ending;
    const char* finalStatus;  // a prefix
};

const LateReportCase kLateReports[] = {
    {"AfterTheCommit", Ending::committed, "Исследований: 1"},
    {"AfterAFailedImport", Ending::importFailed, "Импорт не завершён"},
    {"AfterAFailedDownload", Ending::downloadFailed, "Загрузка не завершена"},
    {"AfterACancel", Ending::cancelled, "Загрузка отменена"},
};

class WorkspaceLateReport : public WorkspaceDownload, public testing::WithParamInterface<LateReportCase> {};

TEST_P(WorkspaceLateReport, IsDropped) {
    const Ending ending = GetParam().ending;
    std::function<void(std::int64_t, std::int64_t)> report;
    std::atomic<bool> fetching = false;
    const std::string study = dicomFileBytes(testSeriesFile(TestSeries{}, 0));
    workspace.setStudyFetch([&](DICOMURLDownload&, const std::string&, const fs::path& target,
                                const std::function<void(std::int64_t, std::int64_t)>& progress, std::stop_token stop) {
        report = progress;
        progress(1'000'000, 2'000'000);
        fetching = true;
        switch (ending) {
            case Ending::committed:
                return writeTestFile(target, study);
            case Ending::importFailed:
                return writeTestFile(target, "no DICOM here");
            case Ending::downloadFailed:
                throw DICOMError("Сервер вернул ошибку (HTTP 500).");
            case Ending::cancelled:
                while (!stop.stop_requested()) std::this_thread::sleep_for(2ms);
                throw Cancelled{};
        }
    });
    // A report sent while the import reads the headers arrives during the import.
    QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &workspace, [&] {
        if (workspace.status().toStdString() == kReadingHeaders) report(30'000'000, 60'000'000);
    });
    download("https://example.org/study.dcm");
    if (ending == Ending::cancelled) {
        ASSERT_TRUE(spinUntil([&] { return fetching.load(); }));
        workspace.cancel();
    }
    ASSERT_TRUE(waitForImport());
    const std::string ended = workspace.status().toStdString();
    const double progress = workspace.progress();
    EXPECT_TRUE(startsWith(ended, GetParam().finalStatus)) << ended;

    std::thread([&] { report(90'000'000, 100'000'000); }).join();
    QElapsedTimer waited;
    waited.start();
    spinUntil([&] { return waited.elapsed() > 100; });
    EXPECT_EQ(workspace.status().toStdString(), ended);
    EXPECT_EQ(workspace.progress(), progress);
    const auto reading = std::find(statuses.begin(), statuses.end(), kReadingHeaders);
    if (reading != statuses.end()) {
        EXPECT_TRUE(
            std::none_of(reading, statuses.end(), [](const std::string& s) { return startsWith(s, "Загружено"); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceLateReport, testing::ValuesIn(kLateReports),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt::test
