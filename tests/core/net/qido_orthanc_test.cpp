// A PACS search against a real DICOMweb server: Debian's Orthanc with its DICOMweb plugin
// on 127.0.0.1, holding one study of two series; its studies and series are listed and
// the WADO-RS address of a pick retrieves that series.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "dicom/dicom_document.h"
#include "dicom/dicom_import.h"
#include "dicom/dicom_tag_keys.h"
#include "net/dicom_url_download.h"
#include "net/qido_query.h"
#include "support/orthanc_server.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

TEST(QIDOOrthanc, ListsStudiesAndSeriesAndRetrievesThePick) {
    if (!OrthancServer::installed()) GTEST_SKIP() << "Orthanc is not installed";
    const TestFolder folder("qido-orthanc");
    OrthancServer server(folder);
    ASSERT_TRUE(server.waitUntilReady()) << server.log();

    std::set<std::string> seriesUIDs;
    std::string study, patientID;
    for (const char* series : {"dicomdirtests/98892001/CT2N", "dicomdirtests/98892001/CT5N"}) {
        for (const auto& entry : fs::directory_iterator(pydicomTestFile(series))) {
            ASSERT_TRUE(server.upload(entry.path())) << entry.path();
            const DICOMDocument document = DICOMDocument::read(entry.path());
            study = document.tag(tag_key::kStudyInstanceUID).value_or("");
            patientID = document.tag(tag_key::kPatientID).value_or("");
            seriesUIDs.insert(std::string(document.tag(tag_key::kSeriesInstanceUID).value_or("")));
        }
    }

    QIDOQuery query;
    query.server = server.url("/dicom-web/studies");
    query.patientID = patientID;
    const QIDOPage studies = query.search(std::nullopt, 0);
    ASSERT_EQ(studies.rows.size(), 1u);
    EXPECT_EQ(studies.rows[0].id, study);
    EXPECT_EQ(studies.rows[0].patientID, patientID);
    EXPECT_FALSE(studies.hasMore);

    query.patientID = "nobody-" + patientID;
    EXPECT_TRUE(query.search(std::nullopt, 0).rows.empty());

    const QIDOPage series = query.search(study, 0);
    std::set<std::string> listed;
    for (const QIDORow& row : series.rows) listed.insert(row.id);
    EXPECT_EQ(listed, seriesUIDs);

    const std::string picked = *seriesUIDs.begin();
    DICOMURLDownload download;
    download.fetch(query.retrieve(study, picked), folder / "series", {});
    const DICOMImportResult scanned = DICOMImport::scan({folder / "series"}, {});
    ASSERT_EQ(scanned.series().size(), 1u);
    EXPECT_EQ(scanned.documents.front()->tag(tag_key::kSeriesInstanceUID), picked);
}

}  // namespace

}  // namespace varnholt
