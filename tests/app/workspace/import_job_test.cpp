// The background steps of an import and the rules around them, without a workspace.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <fstream>
#include <thread>

#include "dicom/dicom_error.h"
#include "spin_until.h"
#include "support/cancelled.h"
#include "support/sha256.h"
#include "workspace/dicom_import_job.h"
#include "workspace/test_series.h"

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::TestSeries;
using varnholt::test::writeTestFile;
using varnholt::test::writeTestSeries;

namespace {

std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return {};
}

std::string fileDigest(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    return sha256Hex(bytes.data(), bytes.size());
}

class ImportJob : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTestFolder("import-job"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

}  // namespace

TEST_F(ImportJob, ScanGroupsTwoSeriesAndCountsOtherFiles) {
    writeTestSeries(folder, {.seriesUID = "1.2.3.1", .seriesNumber = 2, .files = 3, .prefix = "b"});
    writeTestSeries(folder, {.seriesUID = "1.2.3.2", .seriesNumber = 1, .files = 2, .prefix = "a"});
    writeTestFile(folder / "notes.txt", "not an image");

    const ScannedStudy study = scanStudy({folder}, {}, {});
    EXPECT_EQ(study.result.examined, 6);
    EXPECT_EQ(study.result.documents.size(), 5u);
    ASSERT_EQ(study.series.size(), 2u);
    EXPECT_EQ(study.series[0].first().seriesID(), "1.2.3.2");  // by Series Number
    EXPECT_EQ(importSummary(study), "Исследований: 1 · серий: 2 · файлов DICOM: 5");
    EXPECT_NO_THROW(requireSeries(study));
}

TEST_F(ImportJob, PdfAndTextGiveTheNoSeriesMessageWithTheCounts) {
    writeTestFile(folder / "report.pdf", "%PDF-1.4\n%âãÏÓ\n1 0 obj<<>>endobj\n");
    writeTestFile(folder / "readme.txt", "hello");
    const ScannedStudy study = scanStudy({folder}, {}, {});
    EXPECT_EQ(errorText([&] { requireSeries(study); }),
              "В источнике не найдено поддерживаемых DICOM-изображений. Файлы: 2, другие DICOM-объекты: 0, "
              "недоступные ссылки DICOMDIR: 0. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу");
}

TEST_F(ImportJob, ScanStopsWhenAskedTo) {
    writeTestSeries(folder, {.files = 2});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(scanStudy({folder}, {}, stop.get_token()), Cancelled);
}

TEST(ImportJobSummary, NotesFollowInOrder) {
    ScannedStudy study;
    study.result.missingReferences = 3;
    study.result.nonImage = 2;
    EXPECT_EQ(importSummary(study),
              "Исследований: 0 · серий: 0 · файлов DICOM: 0 · отсутствуют файлы DICOMDIR: 3"
              " · документов/прочих объектов: 2 (не отображаются)");
}

TEST(ImportJobExpectedIdentity, Table) {
    const auto document = [](std::string study, std::string series) {
        auto d = std::make_shared<DICOMDocument>();
        if (!study.empty()) d->tags["0020000d"] = study;
        if (!series.empty()) d->tags["0020000e"] = series;
        return DICOMDocumentRef(d);
    };
    const std::vector<DICOMDocumentRef> oneSeries{document("S", "A"), document("S", "A")};
    const std::vector<DICOMDocumentRef> oneForeign{document("S", "A"), document("S", "B"), document("S", "A")};
    const std::vector<DICOMDocumentRef> noStudyTag{document("S", "A"), document("", "A")};
    const std::vector<DICOMDocumentRef> noTags{document("", "")};
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        const std::vector<DICOMDocumentRef>& documents;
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

TEST_F(ImportJob, TeachingArchiveIsRecognisedByNameSizeAndDigest) {
    const fs::path archive = folder / "SPIDER29-DICOM.zip";
    writeTestFile(archive, "PK\x03\x04 teaching bytes");
    const std::string digest = fileDigest(archive);
    const fs::path renamed = folder / "lesson.zip";
    fs::copy_file(archive, renamed);
    fs::create_directory(folder / "big");
    const fs::path tooLarge = folder / "big" / "SPIDER29-DICOM.zip";
    {
        std::ofstream out(tooLarge, std::ios::binary);
        out.seekp(19'999'999);
        out.put('x');  // 20,000,000 bytes, sparse
    }
    fs::create_directories(folder / "dir" / "SPIDER29-DICOM.zip");
    fs::create_directory(folder / "edge");
    const fs::path atLimit = folder / "edge" / "SPIDER29-DICOM.zip";
    {
        std::ofstream out(atLimit, std::ios::binary);
        out.seekp(19'999'998);
        out.put('x');  // 19,999,999 bytes
    }

    struct Case {
        const char* name;
        std::vector<fs::path> sources;
        std::string digest;
        bool recognised;
    } cases[] = {
        {"the archive", {archive}, digest, true},
        {"digest differs", {archive}, std::string(64, '0'), false},
        {"upper-case digest is not the stored text", {archive}, QString::fromStdString(digest).toUpper().toStdString(), false},
        {"another name", {renamed}, digest, false},
        {"with a second source", {archive, renamed}, digest, false},
        {"missing file", {folder / "gone" / "SPIDER29-DICOM.zip"}, digest, false},
        {"a folder of that name", {folder / "dir" / "SPIDER29-DICOM.zip"}, digest, false},
        {"one byte over the size", {tooLarge}, fileDigest(tooLarge), false},
        {"exactly the size", {atLimit}, fileDigest(atLimit), true},
    };
    for (const auto& c : cases) EXPECT_EQ(isTeachingArchive(c.sources, c.digest), c.recognised) << c.name;

    // A changed byte gives another digest.
    std::string bytes = "PK\x03\x04 teaching bytez";
    writeTestFile(archive, bytes);
    EXPECT_FALSE(isTeachingArchive({archive}, digest));
}

TEST_F(ImportJob, FileDigestIsLowerCaseHex) {
    writeTestFile(folder / "abc", "abc");
    writeTestFile(folder / "empty", "");
    EXPECT_EQ(fileSHA256(folder / "abc", 100), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileSHA256(folder / "empty", 100), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(fileSHA256(folder / "abc", 2), std::nullopt);
}

TEST(ImportJobTexts, SourceLabelAndScanReport) {
    EXPECT_EQ(sourceLabel({"/data/study-7/"}), "study-7");
    EXPECT_EQ(sourceLabel({"/data/archive.zip"}), "archive.zip");
    EXPECT_EQ(sourceLabel({"/a", "/b"}), "Выбрано источников: 2");
    EXPECT_EQ(scanStatus(21, 120), "Проверено 21 из 120 файлов");
    EXPECT_DOUBLE_EQ(scanProgress(21, 120), 21.0 / 120.0);
    EXPECT_DOUBLE_EQ(scanProgress(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(scanProgress(0, 0), 0.0);
}

TEST_F(ImportJob, OwnedFoldersHoldingNewSourcesAreKept) {
    const fs::path extracted = folder / "A1";
    const fs::path download = folder / "A10";
    const fs::path other = folder / "B";
    for (const auto& f : {extracted, download, other}) fs::create_directories(f / "sub");
    fs::create_directory_symlink(extracted, folder / "link");

    EXPECT_TRUE(liesWithin(extracted / "sub" / "x.dcm", extracted));
    EXPECT_TRUE(liesWithin(extracted, extracted));
    EXPECT_FALSE(liesWithin(download / "x.dcm", extracted));  // shared name prefix only
    EXPECT_TRUE(liesWithin(folder / "link" / "sub", extracted));
    EXPECT_TRUE(liesWithin(folder / "B" / ".." / "A1" / "sub", extracted));

    const OwnedLocations split = splitOwnedLocations({extracted, download, other}, {extracted / "sub", "/elsewhere"});
    EXPECT_EQ(split.kept, std::vector<fs::path>{extracted});
    EXPECT_EQ(split.released, (std::vector<fs::path>{download, other}));
}

TEST(ImportJobProgress, ReportsRunOnTheMainThreadBeforeTheScanGoesOn) {
    QObject receiver;
    std::vector<std::pair<int, int>> reports;
    std::atomic<bool> wrongThread = false;
    std::atomic<int> returned = 0;
    auto progress = progressOnMainThread(
        &receiver,
        [&](int done, int total) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) wrongThread = true;
            reports.emplace_back(done, total);
        },
        {});
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        for (int done : {1, 21, 30}) {
            progress(done, 30);
            // The report has been written by the time the callback returns.
            if (static_cast<int>(reports.size()) == ++returned) continue;
            wrongThread = true;
        }
        finished = true;
    });
    EXPECT_TRUE(varnholt::test::spinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_FALSE(wrongThread);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 30}, {21, 30}, {30, 30}}));
}

TEST(ImportJobProgress, AStopReleasesAWaitingScan) {
    QObject receiver;
    std::stop_source stop;
    bool reported = false;
    auto progress = progressOnMainThread(&receiver, [&](int, int) { reported = true; }, stop.get_token());
    std::thread worker([&] { progress(1, 2); });  // the main thread is not spinning
    QThread::msleep(20);
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(reported);
    QCoreApplication::processEvents();  // the late report still runs, harmlessly
    EXPECT_TRUE(reported);
}
