// Header scans against gdcmscanner, whole process against whole process, both timed in
// every repetition (in alternating order, so a drift of the machine's load touches both):
// - series: a generated 512 × 512 × 300 CT series in one folder (gdcmscanner -d DIR);
// - studies of 5,000 and 20,000 files in folders of 500 (gdcmscanner -d DIR -r), once with
//   minimal headers (small generated CT slices) and once with real vendor headers (copies
//   of a GE CT slice, support/real_header_study.h). The 5,000 files are the first ten
//   folders of the 20,000, and both sizes are timed in the same interleaved run, so the
//   linearity row (the 20,000-file time over four 5,000-file times, repetition by
//   repetition) compares sizes measured side by side. Besides the wall time, each row
//   pairs the processor time (user + system, the codec workers' included) and, for the
//   20,000 files, the peak resident memory of the largest process.
// Ours is this program started again with --scan-once: a fresh process that runs the
// study intake's header scan (DICOMImport::scan, which starts the codec workers) and
// checks that every file came back as an image of its series. gdcmscanner is asked for
// every attribute our metadata read returns, up to the Pixel Data.
//
// Then, checked against budgets rather than a tool: the header of one 256 MB file
// (8192 × 16384 16-bit samples) read with DICOMDocument::read, which stops before the
// pixel data, must take under 20 ms, and the codec worker's peak resident memory must
// stay under 32 MB.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "dicom/dicom_document.h"
#include "dicom/dicom_import.h"
#include "support/bench_timing.h"
#include "support/process_memory.h"
#include "support/real_header_study.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 7;
constexpr double kScanGoal = 1.0;
constexpr double kCPUGoal = 1.5;
constexpr double kPeakGoal = 2.0;
constexpr double kLinearGoal = 1.1;

constexpr int kSeriesSlices = 300;
constexpr int kSeriesSliceSize = 512;
constexpr int kStudyFilesPerFolder = 500;
constexpr int kStudySliceSize = 64;
constexpr int kSmallStudyFolders = 10;  // 5,000 files
constexpr int kLargeStudyFolders = 40;  // 20,000 files

constexpr int kLargeRows = 8192;
constexpr int kLargeColumns = 16384;  // 256 MiB of 16-bit samples
constexpr int kHeaderReads = 50;
constexpr double kHeaderReadBudgetMs = 20;
constexpr double kWorkerPeakBudgetMB = 32;

constexpr const char* kScanOnce = "--scan-once";

struct ScanCase {
    std::string path;  // the RESULT path
    fs::path folder;
    int files = 0;
    int series = 0;
    bool recursive = false;
    std::vector<ToolRun> ours{};  // one per repetition
    std::vector<ToolRun> tool{};
};

ScanCase writeSeries(const fs::path& root) {
    writeSyntheticSeries(root, kSeriesSlices,
                         {.rows = kSeriesSliceSize, .columns = kSeriesSliceSize, .position = -150.0}, 1.0);
    return {"scan series 512x512x300", root, kSeriesSlices, 1, false};
}

enum class Headers { minimal, real };

// The 20,000-file study: its first ten folders are the 5,000-file one, "small/".
void writeStudy(const fs::path& root, Headers headers) {
    for (int folder = 0; folder < kLargeStudyFolders; ++folder) {
        const fs::path at =
            root / (folder < kSmallStudyFolders ? "small" : "rest") / fmt::format("series-{:02}", folder + 1);
        if (headers == Headers::real) {
            writeRealHeaderSeries(at, kStudyFilesPerFolder, folder + 1, folder * kStudyFilesPerFolder);
            continue;
        }
        const SyntheticSlice first{.rows = kStudySliceSize,
                                   .columns = kStudySliceSize,
                                   .seriesUID = fmt::format("1.2.826.0.1.3680043.10.900.1.{}", folder + 1),
                                   .position = -100.0};
        writeSyntheticSeries(at, kStudyFilesPerFolder, first, 0.5);
    }
}

// The 5,000- and the 20,000-file scan of one study.
std::vector<ScanCase> studyCases(const fs::path& root, Headers headers) {
    writeStudy(root, headers);
    const char* kind = headers == Headers::real ? "real headers" : "minimal headers";
    const auto scanCase = [&](const fs::path& folder, int folders) {
        const int files = folders * kStudyFilesPerFolder;
        return ScanCase{fmt::format("scan {} files, {}", files, kind), folder, files, folders, true};
    };
    return {scanCase(root / "small", kSmallStudyFolders), scanCase(root, kLargeStudyFolders)};
}

// The child's side: one scan of one folder; 0 when every file came back as expected.
int scanOnce(const char* folder, int files, int series) {
    try {
        const DICOMImportResult result = DICOMImport::scan({fs::path(folder)}, {});
        return result.documents.size() == size_t(files) && result.series().size() == size_t(series) ? 0 : 3;
    } catch (const std::exception& error) {
        fmt::print(stderr, "scan_bench: {}\n", error.what());
        return 2;
    }
}

std::vector<std::string> oursCommand(const ScanCase& c) {
    return {fs::read_symlink("/proc/self/exe").string(), kScanOnce, c.folder.string(), std::to_string(c.files),
            std::to_string(c.series)};
}

fs::path firstFile(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) return entry.path();
    throw std::runtime_error("no file in " + folder.string());
}

// Times the cases side by side: every repetition runs each case's pair, ours first in
// every other one.
void timeScans(std::vector<ScanCase>& cases) {
    std::vector<std::vector<std::string>> ours, tool;
    for (const ScanCase& c : cases) {
        ours.push_back(oursCommand(c));
        tool.push_back(
            gdcmscannerCommand(c.folder, scannerTags(DICOMDocument::read(firstFile(c.folder))), c.recursive));
        measuredToolRun(ours.back());  // the files into the page cache, for both
        measuredToolRun(tool.back());
    }
    for (int i = 0; i < kRepetitions; ++i) {
        for (size_t k = 0; k < cases.size(); ++k) {
            if (i % 2 == 0) {
                cases[k].ours.push_back(measuredToolRun(ours[k]));
                cases[k].tool.push_back(measuredToolRun(tool[k]));
            } else {
                cases[k].tool.push_back(measuredToolRun(tool[k]));
                cases[k].ours.push_back(measuredToolRun(ours[k]));
            }
        }
    }
}

std::vector<double> ratios(const ScanCase& c, double ToolRun::*measure) {
    std::vector<double> values;
    for (size_t i = 0; i < c.ours.size(); ++i) values.push_back(c.ours[i].*measure / (c.tool[i].*measure));
    return values;
}

std::vector<double> values(const std::vector<ToolRun>& runs, double ToolRun::*measure) {
    std::vector<double> picked;
    for (const ToolRun& run : runs) picked.push_back(run.*measure);
    return picked;
}

void report(const ScanCase& c, double peakGoal) {
    const std::string reference = "gdcmscanner" + std::string(c.recursive ? " -r" : "");
    fmt::print(
        "{:<36} ours {:8.1f} ms, {:8.1f} ms CPU, {:6.1f} MiB  gdcmscanner {:8.1f} ms, {:8.1f} ms CPU, "
        "{:6.1f} MiB  (medians, whole processes)\n",
        c.path, median(values(c.ours, &ToolRun::seconds)) * 1e3, median(values(c.ours, &ToolRun::cpuSeconds)) * 1e3,
        median(values(c.ours, &ToolRun::peakMB)), median(values(c.tool, &ToolRun::seconds)) * 1e3,
        median(values(c.tool, &ToolRun::cpuSeconds)) * 1e3, median(values(c.tool, &ToolRun::peakMB)));
    printResult({c.path, reference, ratios(c, &ToolRun::seconds), kScanGoal});
    if (!c.recursive) return;
    printResult({c.path + " CPU time", reference, ratios(c, &ToolRun::cpuSeconds), kCPUGoal});
    if (peakGoal > 0) printResult({c.path + " peak memory", reference, ratios(c, &ToolRun::peakMB), peakGoal});
}

void reportLinear(const ScanCase& small, const ScanCase& large) {
    BenchResult result{
        large.path + " linear", fmt::format("{} x {}", large.files / small.files, small.path), {}, kLinearGoal};
    const double factor = double(large.files) / small.files;
    for (size_t i = 0; i < large.ours.size() && i < small.ours.size(); ++i)
        result.ratios.push_back(large.ours[i].seconds / (factor * small.ours[i].seconds));
    printResult(result);
}

void checkHeaderRead(const fs::path& root) {
    fs::create_directories(root);
    const fs::path file = root / "large.dcm";
    writeSyntheticSlice(file, {.rows = kLargeRows, .columns = kLargeColumns});
    (void)DICOMDocument::read(file);  // starts the worker
    const std::optional<pid_t> worker = childProcess("varnholt-dicom-");
    if (!worker || !resetPeakResident(*worker)) {
        fmt::print("header of a 256 MB file: the codec worker's memory cannot be read\n");
        return;
    }
    std::vector<double> ratios;
    for (int i = 0; i < kHeaderReads; ++i) {
        const auto start = BenchClock::now();
        const DICOMDocument document = DICOMDocument::read(file);
        ratios.push_back(secondsSince(start) * 1e3 / kHeaderReadBudgetMs);
        if (document.rows() != kLargeRows || document.columns() != kLargeColumns)
            throw std::runtime_error("the header of the large file did not read back");
    }
    const double peakMB = double(peakResidentBytes(*worker)) / (1 << 20);
    fmt::print("header of a 256 MB file: {:.2f} ms per read (median), worker peak {:.1f} MB\n",
               median(ratios) * kHeaderReadBudgetMs, peakMB);
    printResult({"header read of a 256 MB file", fmt::format("{:.0f} ms budget", kHeaderReadBudgetMs), ratios, 1.0});
    printResult({"worker peak reading that header",
                 fmt::format("{:.0f} MB budget", kWorkerPeakBudgetMB),
                 {peakMB / kWorkerPeakBudgetMB},
                 1.0});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kScanOnce) == 0)
        return scanOnce(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc > 1) {
        fmt::print(stderr, "usage: scan_bench (no arguments)\n");
        return 1;
    }
    try {
        ScratchFolder scratch;
        std::vector<ScanCase> series{writeSeries(scratch.path() / "series")};
        timeScans(series);
        report(series.front(), 0);
        for (const Headers headers : {Headers::minimal, Headers::real}) {
            const fs::path root = scratch.path() / (headers == Headers::real ? "real" : "minimal");
            std::vector<ScanCase> study = studyCases(root, headers);
            timeScans(study);
            report(study[0], 0);
            report(study[1], headers == Headers::real ? kPeakGoal : 0);
            reportLinear(study[0], study[1]);
            fs::remove_all(root);
        }
        checkHeaderRead(scratch.path() / "header-read");
    } catch (const std::exception& error) {
        fmt::print(stderr, "scan_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
