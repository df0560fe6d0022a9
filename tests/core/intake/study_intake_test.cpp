// The whole intake of a study without an event loop: what it hands back, what it reports,
// and that a failed or stopped intake leaves nothing in the scratch folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/workspace/test_series.h"
#include "dicom/dicom_error.h"
#include "intake/study_intake.h"
#include "support/cancelled.h"
#include "support/sha256.h"
#include "support/test_folder.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::TestSeries;
using varnholt::test::writeTestSeries;
using varnholt::test::writeTestZip;

namespace {

// Sends folders and ZIP archives from a temporary folder through runStudyIntake and checks the
// result, the reports passed to the callback and what remains in the scratch folder. The fixture
// prepares the sources; the table test then runs each combination, turns exceptions into text and
// compares. Most stops are requested from inside the report callback, so they fall at a chosen
// point of the intake without threads or timing. A second test fixes the order of the reports for
// a mixed list of sources.
const std::string pacsMessage = "PACS вернул снимки другого исследования или серии. Загрузка отклонена.";
const std::string emptyMessage =
    "В источнике не найдено поддерживаемых DICOM-изображений. Файлы: 0, другие DICOM-объекты: 0, "
    "недоступные ссылки DICOMDIR: 0. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу";

std::string fileBytes(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Lists direct children only. A set is used because directory_iterator gives no fixed order, and
// the result is compared with the folders the intake says it made.
std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path());
    return found;
}

// The report does not say which archive is being unpacked: the first and the second compare equal,
// so a test tells them apart by counting.
const IntakeReport unpacking{.step = IntakeStep::unpacking};
const IntakeReport readingHeaders{.step = IntakeStep::readingHeaders};
IntakeReport scanned(int done, int total) { return {.step = IntakeStep::scanning, .done = done, .total = total}; }

class StudyIntake : public ::testing::Test {
protected:
    void SetUp() override {
        // Scratch is kept apart from the sources, so whatever appears in it during a run was put
        // there by the intake.
        scratch = folder / "scratch";
        fs::create_directory(scratch);
        const auto write = [this](const std::string& name, const TestSeries& series) {
            fs::create_directory(folder / name);
            writeTestSeries(folder / name, series);
            return folder / name;
        };
        // Each source has its own series UID, so the number of series found equals the number of
        // sources merged. The file counts feed the scan totals: a ZIP with the loose folder gives
        // 2 + 3 = 5, and both ZIPs with it give 7.
        loose = write("loose", {.seriesUID = "1.2.40.1", .seriesNumber = 1, .files = 3});
        const fs::path packed = write("packed", {.seriesUID = "1.2.40.2", .seriesNumber = 2, .files = 2});
        const fs::path packedToo = write("packed-too", {.seriesUID = "1.2.40.3", .seriesNumber = 3, .files = 2});
        archive = folder / "study.zip";
        archiveToo = folder / "second.zip";
        // A fatal failure in SetUp keeps the test body from running, so no case works on an
        // archive that was not written.
        ASSERT_TRUE(writeTestZip(packed, archive));
        ASSERT_TRUE(writeTestZip(packedToo, archiveToo));
        // Starts like an archive, but its central directory is cut off.
        damaged = folder / "damaged.zip";
        const std::string bytes = fileBytes(archive);
        // The directory of a ZIP stands at its end, so keeping the first half removes it. The
        // temporary stream closes at the end of the statement, which completes the file before it
        // is used.
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        empty = folder / "empty";
        fs::create_directory(empty);
        fs::create_directory(folder / "lesson");
        teaching = folder / "lesson" / "SPIDER29-DICOM.zip";
        // The bytes equal those of study.zip, so the row "a ZIP" also has the right digest and is
        // told apart by its name alone.
        fs::copy_file(archive, teaching);
        const std::string teachingBytes = fileBytes(teaching);
        teachingDigest = sha256Hex(teachingBytes.data(), teachingBytes.size());
    }
    TestFolder folder{"study-intake"};
    fs::path scratch, loose, archive, archiveToo, damaged, empty, teaching;
    std::string teachingDigest;
};

}  // namespace

TEST_F(StudyIntake, Table) {
    const std::optional<std::string> none;
    // Asked before the start (no report) and at every report: whether to stop now.
    using StopAt = std::function<bool(const IntakeReport*)>;
    // An empty function stands for no stop. Calling it would throw std::bad_function_call, hence
    // the test of c.stopAt before each call.
    const StopAt never;
    const StopAt before = [](const IntakeReport* report) { return report == nullptr; };
    const auto at = [](IntakeReport wanted, int occurrence = 1) {
        // The counter lives in the closure and rises only on reports equal to the wanted one. With
        // occurrence 2, the first unpacking report raises it to 1 and the second to 2, which asks
        // for the stop exactly once.
        return [wanted, occurrence, seen = 0](const IntakeReport* report) mutable {
            return report != nullptr && *report == wanted && ++seen == occurrence;
        };
    };
    struct Case {
        const char* name;
        std::vector<fs::path> locations;
        std::optional<std::string> study, series;
        StopAt stopAt;
        std::string error;  // "" for success, "cancelled" for a stop, else the message
        // Rows that end in an error leave both counts at 0; they are compared only after a
        // success.
        std::size_t seriesCount = 0, made = 0;
        bool teaching = false;
    } cases[] = {
        {"a folder", {loose}, none, none, never, "", 1, 0},
        {"a ZIP", {archive}, none, none, never, "", 1, 1},
        {"a ZIP and a folder", {archive, loose}, none, none, never, "", 2, 1},
        {"two ZIPs", {archive, archiveToo}, none, none, never, "", 2, 2},
        {"a damaged ZIP after a good one", {archive, damaged}, none, none, never, "Не найден каталог ZIP"},
        {"an empty folder", {empty}, none, none, never, emptyMessage},
        {"the expected study", {archive}, "1.2.826.0.1.3680043.10.3", "1.2.40.2", never, "", 1, 1},
        {"a wrong expected study UID", {archive}, "1.2.99", none, never, pacsMessage},
        {"a wrong expected series UID", {archive, loose}, "1.2.826.0.1.3680043.10.3", "1.2.40.2", never, pacsMessage},
        {"stopped before it began", {archive, loose}, none, none, before, "cancelled"},
        {"stopped at the first archive", {archive, archiveToo}, none, none, at(unpacking), "cancelled"},
        {"stopped at the second archive", {archive, archiveToo}, none, none, at(unpacking, 2), "cancelled"},
        {"stopped as the scan begins", {archive, loose}, none, none, at(readingHeaders), "cancelled"},
        {"stopped at the first scan report", {archive, loose}, none, none, at(scanned(1, 5)), "cancelled"},
        {"stopped at the last scan report", {archive, loose}, none, none, at(scanned(5, 5)), "cancelled"},
        {"the teaching archive", {teaching}, none, none, never, "", 1, 1, true},
        {"the teaching archive with another study", {teaching, loose}, none, none, never, "", 2, 1, false},
    };
    for (auto& c : cases) {
        // Each case starts from an empty scratch folder.
        for (const auto& left : entries(scratch)) fs::remove_all(left);
        // A stop request cannot be withdrawn, so each case needs a source of its own.
        std::stop_source stop;
        std::vector<IntakeReport> reports;
        const IntakeReports report = [&](const IntakeReport& value) {
            reports.push_back(value);
            // The report is recorded before the stop is asked for, and the callback returns
            // normally. The intake has to notice the token afterwards, even when the stop comes
            // with the last scan report, 5 of 5.
            if (c.stopAt && c.stopAt(&value)) stop.request_stop();
        };
        // The null report covers a stop requested before the intake is called at all.
        if (c.stopAt && c.stopAt(nullptr)) stop.request_stop();
        const IntakeRequest request{.locations = c.locations,
                                    .scratchFolder = scratch,
                                    .expectedStudyUID = c.study,
                                    .expectedSeriesUID = c.series,
                                    .teachingDigest = teachingDigest};
        std::string error;
        IntakeResult result;
        try {
            result = runStudyIntake(request, report, stop.get_token());
        } catch (const Cancelled&) {
            error = "cancelled";
        } catch (const DICOMError& failure) {
            error = failure.what();
        }
        EXPECT_EQ(error, c.error) << c.name;
        if (!error.empty()) {
            // Refusals, damaged archives and stops share this rule: whatever was unpacked before
            // the failure must be gone when the exception arrives, including the good archive that
            // precedes a damaged one.
            EXPECT_TRUE(entries(scratch).empty()) << c.name << ": nothing is left in the scratch folder";
            continue;
        }
        EXPECT_EQ(result.study.series.size(), c.seriesCount) << c.name;
        EXPECT_EQ(result.teaching, c.teaching) << c.name;
        // Equality works both ways: a folder left in scratch but not listed fails, and so does a
        // listed folder that is missing or lies elsewhere.
        EXPECT_EQ(entries(scratch), std::set<fs::path>(result.madeFolders.begin(), result.madeFolders.end()))
            << c.name << ": the made folders, all in the scratch folder";
        // The set above would swallow a folder listed twice; the length of the list does not.
        EXPECT_EQ(result.madeFolders.size(), c.made) << c.name;
        ASSERT_FALSE(reports.empty()) << c.name;
        // The final report must show the scan as complete, with done and total both equal to the
        // number of files examined.
        EXPECT_EQ(reports.back(), scanned(static_cast<int>(result.study.result.examined),
                                          static_cast<int>(result.study.result.examined)))
            << c.name;
    }
}

TEST_F(StudyIntake, ReportsComeInTheOrderTheyAreShown) {
    std::vector<IntakeReport> reports;
    // The loose folder stands between the archives on purpose: both unpacking reports must still
    // come before the headers are read.
    const IntakeRequest request{.locations = {archive, loose, archiveToo},
                                .scratchFolder = scratch,
                                .expectedStudyUID = std::nullopt,
                                .expectedSeriesUID = std::nullopt,
                                .teachingDigest = {}};
    const IntakeResult result =
        runStudyIntake(request, [&](const IntakeReport& value) { reports.push_back(value); }, {});
    // Guards the fixed indexes below, which would otherwise read past the end of a short list.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports[0], unpacking);
    EXPECT_EQ(reports[1], unpacking);
    EXPECT_EQ(reports[2], readingHeaders);
    EXPECT_EQ(reports[3], scanned(1, 7));
    // Only the first and last scan reports are pinned; those in between are left open.
    EXPECT_EQ(reports.back(), scanned(7, 7));
    EXPECT_EQ(result.study.series.size(), 3u);
    EXPECT_FALSE(result.teaching) << "no teaching digest given";
}

}  // namespace varnholt
