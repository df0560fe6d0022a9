// The header scan of an import with its grouping, and the checks that refuse its result.
#include <gtest/gtest.h>

#include <functional>

#include "app/workspace/test_series.h"
#include "dicom/dicom_error.h"
#include "intake/intake_texts.h"
#include "intake/scanned_study.h"
#include "support/cancelled.h"
#include "support/test_folder.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::writeTestFile;
using varnholt::test::writeTestSeries;

namespace {

// Runs the header scan on small folders written for each test, and passes its result or hand-built
// documents to the checks that throw when an import must be refused. Those checks signal with a
// DICOMError, which errorText turns into its message, or into an empty string when nothing was
// thrown, so that both outcomes compare as text. An exception of another type passes through and
// fails the test.
std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return {};
}

class ScannedStudyScan : public ::testing::Test {
protected:
    TestFolder folder{"scanned-study"};
};

}  // namespace

TEST_F(ScannedStudyScan, ScanGroupsTwoSeriesAndCountsOtherFiles) {
    writeTestSeries(folder, {.seriesUID = "1.2.3.1", .seriesNumber = 2, .files = 3, .prefix = "b"});
    writeTestSeries(folder, {.seriesUID = "1.2.3.2", .seriesNumber = 1, .files = 2, .prefix = "a"});
    writeTestFile(folder / "notes.txt", "not an image");

    const ScannedStudy study = scanStudy({folder}, {}, {});
    // The text file is examined too, 3 + 2 + 1 = 6, but yields no document, which leaves five.
    EXPECT_EQ(study.result.examined, 6);
    EXPECT_EQ(study.result.documents.size(), 5u);
    ASSERT_EQ(study.series.size(), 2u);
    EXPECT_EQ(study.series[0].first().seriesID(), "1.2.3.2");  // by Series Number
    EXPECT_EQ(importSummary(study), "Исследований: 1 · серий: 2 · файлов DICOM: 5");
    EXPECT_NO_THROW(requireSeries(study));
}

TEST_F(ScannedStudyScan, PdfAndTextGiveTheNoSeriesMessageWithTheCounts) {
    writeTestFile(folder / "report.pdf", "%PDF-1.4\n%âãÏÓ\n1 0 obj<<>>endobj\n");
    writeTestFile(folder / "readme.txt", "hello");
    const ScannedStudy study = scanStudy({folder}, {}, {});
    // Both files count under the plain files of the message; neither is a DICOM object, so that
    // count stays 0.
    EXPECT_EQ(errorText([&] { requireSeries(study); }),
              "В источнике не найдено поддерживаемых DICOM-изображений. Файлы: 2, другие DICOM-объекты: 0, "
              "недоступные ссылки DICOMDIR: 0. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу");
}

TEST_F(ScannedStudyScan, ScanStopsWhenAskedTo) {
    writeTestSeries(folder, {.files = 2});
    std::stop_source stop;
    // The token is already stopped when the scan starts, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_THROW(scanStudy({folder}, {}, stop.get_token()), Cancelled);
}

TEST(ScannedStudyExpectedIdentity, Table) {
    const auto document = [](std::string study, std::string series) {
        auto d = std::make_shared<DICOMDocument>();
        // An empty argument leaves the tag out of the table, so the cases test a missing attribute
        // and not an empty value.
        if (!study.empty()) d->tags["0020000d"] = study;
        if (!series.empty()) d->tags["0020000e"] = series;
        return DICOMDocumentRef(d);
    };
    const std::vector<DICOMDocumentRef> oneSeries{document("S", "A"), document("S", "A")};
    // The foreign series sits in the middle, so a check of only the first or last document would
    // miss it.
    const std::vector<DICOMDocumentRef> oneForeign{document("S", "A"), document("S", "B"), document("S", "A")};
    // Only the second document lacks the study attribute. With a study expected, that one gap
    // refuses the whole set.
    const std::vector<DICOMDocumentRef> noStudyTag{document("S", "A"), document("", "A")};
    const std::vector<DICOMDocumentRef> noTags{document("", "")};
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        const std::vector<DICOMDocumentRef>& documents;
        // The series counts only beside an expected study: with no study given, a series of "A"
        // passes even for documents that include series "B".
        std::optional<std::string> study, series;
        bool refused;
    } cases[] = {
        {"nothing expected", oneForeign, none, none, false},
        {"study and series match", oneSeries, "S", "A", false},
        {"study only, series differ", oneForeign, "S", none, false},
        {"one document of another series", oneForeign, "S", "A", true},
        {"another study", oneSeries, "T", none, true},
        {"series alone is not checked", oneForeign, none, "A", false},
        {"study attribute missing", noStudyTag, "S", none, true},
        {"empty attribute table", noTags, "", none, true},
    };
    for (const auto& c : cases) {
        const std::string text = errorText([&] { requireExpectedIdentity(c.documents, c.study, c.series); });
        EXPECT_EQ(text, c.refused ? "PACS вернул снимки другого исследования или серии. Загрузка отклонена." : "")
            << c.name;
    }
}

}  // namespace varnholt
