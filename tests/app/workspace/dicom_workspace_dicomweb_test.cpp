// A study retrieved into the viewer by WADO-RS from a real DICOMweb server (Orthanc with
// its DICOMweb plugin on 127.0.0.1): the series asked for arrives, and an answer holding
// objects of another study or series is refused with nothing of it left on disk.
#include "dicom/dicom_tag_keys.h"
#include "support/orthanc_server.h"
#include "support/test_paths.h"
#include "workspace/import_scenario.h"

namespace varnholt::test {
namespace {

namespace fs = std::filesystem;

const QString kForeignObjects =
    QStringLiteral("PACS вернул снимки другого исследования или серии. Загрузка отклонена.");

std::string tagOf(const fs::path& file, std::string_view key) {
    return std::string(DICOMDocument::read(file).tag(key).value_or(""));
}

/// The first file of a series folder among pydicom's test files.
fs::path firstFile(const char* series) { return fs::directory_iterator(pydicomTestFile(series))->path(); }

using WorkspaceDICOMweb = ImportScenario;

TEST_F(WorkspaceDICOMweb, RetrievesTheSeriesAskedForAndRefusesForeignObjects) {
    if (!OrthancServer::installed()) GTEST_SKIP() << "Orthanc is not installed";
    const fs::path serverFolder = folder / "orthanc";
    fs::create_directories(serverFolder);
    OrthancServer server(serverFolder);
    ASSERT_TRUE(server.waitUntilReady()) << server.log();

    // One real study of two series.
    const char* kSeries[] = {"dicomdirtests/98892001/CT2N", "dicomdirtests/98892001/CT5N"};
    for (const char* series : kSeries)
        for (const auto& entry : fs::directory_iterator(pydicomTestFile(series)))
            ASSERT_TRUE(server.upload(entry.path())) << entry.path();
    const std::string study = tagOf(firstFile(kSeries[0]), tag_key::kStudyInstanceUID);
    const std::string wanted = tagOf(firstFile(kSeries[0]), tag_key::kSeriesInstanceUID);
    const std::string seriesURL = server.url("/dicom-web/studies/" + study + "/series/" + wanted);

    workspace.setRemoteURL(QString::fromStdString(seriesURL));
    workspace.downloadURL(study, wanted);
    ASSERT_TRUE(waitForImport());
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    ASSERT_EQ(workspace.series().size(), 1u);
    EXPECT_EQ(workspace.series().front().first().tag(tag_key::kSeriesInstanceUID), wanted);
    const auto shown = shownSeries();
    const auto before = scratchEntries();

    struct Foreign {
        std::string url, study;
        std::optional<std::string> series;
    };
    const Foreign foreign[] = {
        {server.url("/dicom-web/studies/" + study), study, wanted},  // the study holds another series too
        {seriesURL, "1.2.826.0.1.3680043.10.999", std::nullopt},     // not the study asked for
    };
    for (const Foreign& request : foreign) {
        workspace.setRemoteURL(QString::fromStdString(request.url));
        workspace.downloadURL(request.study, request.series);
        ASSERT_TRUE(waitForImport());
        EXPECT_EQ(workspace.error(), kForeignObjects) << request.url;
        EXPECT_EQ(workspace.status().toStdString(), "Импорт не завершён");
        EXPECT_EQ(shownSeries(), shown);
        EXPECT_EQ(scratchEntries(), before);
    }
}

}  // namespace
}  // namespace varnholt::test
