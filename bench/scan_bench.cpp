// Header scans against gdcmscanner, whole process against whole process, both timed in
// every repetition (in alternating order, so a drift of the machine's load touches both):
// - series: a generated 512 × 512 × 300 CT series in one folder (gdcmscanner -d DIR);
// - 5000 files: 5,000 small CT slices in 10 folders of 500 (gdcmscanner -d DIR -r);
// - 20000 files: 20,000 of them in 40 folders, to show that the scan stays linear
//   (also printed as the 20,000-file time over four 5,000-file times);
// Ours is this program started again with --scan-once: a fresh process that runs the
// study intake's header scan (DICOMImport::scan, which starts the codec workers) and
// checks that every file came back as an image of its series. gdcmscanner is asked for
// every attribute our metadata read returns, up to the Pixel Data.
//
// Memory: the peak resident size of the same two whole processes scanning 20,000 files
// that carry a real vendor's header (pydicom's CT_small.dcm, a GE CT of some 250
// attributes, linked into 40 folders of 500), in alternating order.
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
#include "support/pydicom_files.h"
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
constexpr double kLinearGoal = 1.1;
constexpr double kMemoryGoal = 2.0;
constexpr int kMemoryRepetitions = 3;
constexpr int kRealHeaderFolders = 40;

constexpr int kSeriesSlices = 300;
constexpr int kSeriesSliceSize = 512;
constexpr int kStudyFilesPerFolder = 500;
constexpr int kStudySliceSize = 64;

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
    std::vector<double> ours{};  // seconds, one per repetition
    std::vector<double> tool{};
};

ScanCase writeSeries(const fs::path& root) {
    writeSyntheticSeries(root, kSeriesSlices,
                         {.rows = kSeriesSliceSize, .columns = kSeriesSliceSize, .position = -150.0}, 1.0);
    return {"scan series 512x512x300", root, kSeriesSlices, 1, false};
}

ScanCase writeStudy(const fs::path& root, int folders) {
    for (int folder = 0; folder < folders; ++folder) {
        const SyntheticSlice first{.rows = kStudySliceSize,
                                   .columns = kStudySliceSize,
                                   .seriesUID = fmt::format("1.2.826.0.1.3680043.10.900.1.{}", folder + 1),
                                   .position = -100.0};
        writeSyntheticSeries(root / fmt::format("series-{:02}", folder + 1), kStudyFilesPerFolder, first, 0.5);
    }
    const int files = folders * kStudyFilesPerFolder;
    return {fmt::format("scan {} files", files), root, files, folders, true};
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

void timeScans(ScanCase& c) {
    const auto ours = oursCommand(c);
    const auto tool = gdcmscannerCommand(c.folder, scannerTags(DICOMDocument::read(firstFile(c.folder))), c.recursive);
    toolSeconds(ours);  // the files into the page cache, for both
    toolSeconds(tool);
    for (int i = 0; i < kRepetitions; ++i) {
        if (i % 2 == 0) {
            c.ours.push_back(toolSeconds(ours));
            c.tool.push_back(toolSeconds(tool));
        } else {
            c.tool.push_back(toolSeconds(tool));
            c.ours.push_back(toolSeconds(ours));
        }
    }
}

void report(const ScanCase& c) {
    BenchResult result{c.path, "gdcmscanner" + std::string(c.recursive ? " -r" : ""), {}, kScanGoal};
    for (size_t i = 0; i < c.ours.size(); ++i) result.ratios.push_back(c.ours[i] / c.tool[i]);
    fmt::print("{:<26} ours {:8.1f} ms  gdcmscanner {:8.1f} ms  (medians, whole processes)\n", c.path,
               median(c.ours) * 1e3, median(c.tool) * 1e3);
    printResult(result);
}

void reportLinear(const ScanCase& small, const ScanCase& large) {
    BenchResult result{
        large.path + " linear", fmt::format("{} x {}", large.files / small.files, small.path), {}, kLinearGoal};
    const double factor = double(large.files) / small.files;
    for (size_t i = 0; i < large.ours.size() && i < small.ours.size(); ++i)
        result.ratios.push_back(large.ours[i] / (factor * small.ours[i]));
    printResult(result);
}

ScanCase linkRealHeaders(const fs::path& root) {
    const fs::path source = pydicomTestFile("CT_small.dcm");
    for (int folder = 0; folder < kRealHeaderFolders; ++folder) {
        const fs::path into = root / fmt::format("series-{:02}", folder + 1);
        fs::create_directories(into);
        for (int i = 0; i < kStudyFilesPerFolder; ++i)
            fs::create_hard_link(source, into / fmt::format("image-{:03}.dcm", i + 1));
    }
    // Every link is the same image of one series.
    return {"scan 20000 real-header files peak memory", root, kRealHeaderFolders * kStudyFilesPerFolder, 1, true};
}

void compareScanMemory(const ScanCase& c) {
    const auto ours = oursCommand(c);
    const auto tool = gdcmscannerCommand(c.folder, scannerTags(DICOMDocument::read(firstFile(c.folder))), c.recursive);
    BenchResult result{c.path, "gdcmscanner -r peak memory", {}, kMemoryGoal};
    std::vector<double> oursMB, toolMB;
    for (int i = 0; i < kMemoryRepetitions; ++i) {
        oursMB.push_back(double(toolPeakResidentBytes(ours)) / (1 << 20));
        toolMB.push_back(double(toolPeakResidentBytes(tool)) / (1 << 20));
        result.ratios.push_back(oursMB.back() / toolMB.back());
    }
    fmt::print("{:<26} ours {:8.1f} MB  gdcmscanner {:8.1f} MB  (medians, peak resident)\n", c.path, median(oursMB),
               median(toolMB));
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
        std::vector<ScanCase> cases{writeSeries(scratch.path() / "series"),
                                    writeStudy(scratch.path() / "study-5000", 10),
                                    writeStudy(scratch.path() / "study-20000", 40)};
        for (ScanCase& c : cases) {
            timeScans(c);
            report(c);
        }
        reportLinear(cases[1], cases[2]);
        compareScanMemory(linkRealHeaders(scratch.path() / "real-headers"));
        checkHeaderRead(scratch.path() / "header-read");
    } catch (const std::exception& error) {
        fmt::print(stderr, "scan_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
