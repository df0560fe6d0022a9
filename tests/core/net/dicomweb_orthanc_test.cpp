// A study retrieved with WADO-RS from a real DICOMweb server: Orthanc with its
// DICOMweb plugin, started on 127.0.0.1 for this test and stopped by its process id.
#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "net/dicom_url_download.h"
#include "support/orthanc_server.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <set>

namespace varnholt {

namespace fs = std::filesystem;

namespace {

std::set<std::string> instanceUIDs(const std::vector<DICOMDocument>& documents) {
    std::set<std::string> uids;
    for (const auto& document : documents) uids.insert(std::string(document.tag("00080018").value_or("")));
    return uids;
}

TEST(DICOMwebOrthanc, RetrievesAStudyWithWADORS) {
    if (!OrthancServer::installed()) GTEST_SKIP() << "Orthanc is not installed";
    const TestFolder folder("orthanc");
    {
        OrthancServer server(folder);
        ASSERT_TRUE(server.waitUntilReady()) << server.log();

        // One real study of two series, uploaded file by file.
        std::vector<DICOMDocument> uploaded;
        for (const char* series : {"dicomdirtests/98892001/CT2N", "dicomdirtests/98892001/CT5N"}) {
            for (const auto& entry : fs::directory_iterator(pydicomTestFile(series))) {
                ASSERT_TRUE(server.upload(entry.path())) << entry.path();
                uploaded.push_back(DICOMDocument::read(entry.path()));
            }
        }
        const std::string study(uploaded.front().tag("0020000d").value_or(""));
        ASSERT_FALSE(study.empty());

        DICOMURLDownload download;
        int64_t lastReceived = -1, lastExpected = 0;
        download.fetch(server.url("/dicom-web/studies/" + study), folder / "study",
                       [&](int64_t received, int64_t expected) {
                           lastReceived = received;
                           lastExpected = expected;
                       });
        ASSERT_TRUE(fs::is_directory(folder / "study"));
        EXPECT_GT(lastReceived, 0);
        EXPECT_EQ(lastExpected, lastReceived);

        std::vector<DICOMDocument> parts;
        for (const auto& entry : fs::directory_iterator(folder / "study")) {
            EXPECT_EQ(entry.path().extension(), ".dcm");
            parts.push_back(DICOMDocument::read(entry.path()));
        }
        EXPECT_EQ(parts.size(), uploaded.size());
        EXPECT_EQ(instanceUIDs(parts), instanceUIDs(uploaded));

        const DICOMImportResult scanned = DICOMImport::scan({folder / "study"}, {});
        EXPECT_EQ(scanned.documents.size(), uploaded.size());
        EXPECT_EQ(scanned.series().size(), 2u);

        // A study the server does not have.
        DICOMURLDownload missing;
        try {
            missing.fetch(server.url("/dicom-web/studies/1.2.3.4.5.6"), folder / "none", {});
            ADD_FAILURE() << "an unknown study was downloaded";
        } catch (const DICOMError& error) {
            EXPECT_STREQ(error.what(), "Сервер не вернул исследование целиком (HTTP 404).");
        }
        EXPECT_FALSE(fs::exists(folder / "none"));
    }
}

}  // namespace

}  // namespace varnholt
