// Header scans beside gdcmscanner over the same files in the same run, gdcmscanner asked
// for every attribute our metadata read returns:
// - SeriesScan: a generated 512 × 512 × 300 CT series, the header of every file read with
//   DICOMDocument::read, then DICOMSeries::group (gdcmscanner -d DIR);
// - IntakeScan: the header scan of the study intake (DICOMImport::scan) over 5,000 small
//   CT slices in 10 folders of 500 (gdcmscanner -d DIR -r);
// - HeaderRead: the header of one 256 MB file (8192 × 16384 16-bit samples) read with
//   DICOMDocument::read, which stops before the pixel data. Checked, not compared: a read
//   must take under 20 ms and the codec worker's peak resident memory stay under 32 MB,
//   or the benchmark is marked failed (counters read_ms and worker_peak_mb).
//
// gdcmscanner pays some 30–40 ms of process start-up per run; its in-process time for n
// files is taken as (all n files − a folder of the first of them alone) × n / (n − 1),
// the median of kRepetitions paired whole-process runs (fork/exec, wall clock). The
// whole process is printed too.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_document.h"
#include "dicom/dicom_import.h"
#include "dicom/dicom_series.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/process_memory.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 7;

constexpr int kSeriesSlices = 300;
constexpr int kSeriesSliceSize = 512;

constexpr int kIntakeFolders = 10;
constexpr int kIntakeFilesPerFolder = 500;
constexpr int kIntakeFiles = kIntakeFolders * kIntakeFilesPerFolder;
constexpr int kIntakeSliceSize = 64;

constexpr const char* kFirstFile = "slice-001.dcm";

constexpr int kLargeRows = 8192;
constexpr int kLargeColumns = 16384;  // 256 MiB of 16-bit samples
constexpr double kHeaderReadBudgetMs = 20;
constexpr double kWorkerPeakBudgetMB = 32;

// The generated files of one scan, and a folder holding the first of them alone.
struct ScanFolders {
    fs::path all;
    fs::path single;
    int files = 0;
    bool recursive = false;  // the files lie in subfolders of `all`
};

// Writes `count` slices of one series into folder as slice-001.dcm …, the first at
// `first.position`, each next one `step` mm further.
void writeSlices(const fs::path& folder, int count, SyntheticSlice first, double step) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        SyntheticSlice slice = first;
        slice.instance = i + 1;
        slice.position = first.position + i * step;
        writeSyntheticSlice(folder / fmt::format("slice-{:03}.dcm", i + 1), slice);
    }
}

void copyAlone(const fs::path& file, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(file, folder / file.filename());
}

// kSeriesSlices files of one series in one folder.
ScanFolders writeSeries(const fs::path& root) {
    const ScanFolders folders{root / "series", root / "single", kSeriesSlices};
    writeSlices(folders.all, kSeriesSlices, {.rows = kSeriesSliceSize, .columns = kSeriesSliceSize, .position = -150.0},
                1.0);
    copyAlone(folders.all / kFirstFile, folders.single);
    return folders;
}

// kIntakeFolders subfolders of kIntakeFilesPerFolder files, one series each.
ScanFolders writeStudy(const fs::path& root) {
    const ScanFolders folders{root / "study", root / "single", kIntakeFiles, true};
    for (int folder = 0; folder < kIntakeFolders; ++folder) {
        const SyntheticSlice first{.rows = kIntakeSliceSize,
                                   .columns = kIntakeSliceSize,
                                   .seriesUID = fmt::format("1.2.826.0.1.3680043.10.900.1.{}", folder + 1),
                                   .position = -100.0};
        writeSlices(folders.all / fmt::format("series-{:02}", folder + 1), kIntakeFilesPerFolder, first, 0.5);
    }
    copyAlone(folders.all / "series-01" / kFirstFile, folders.single);
    return folders;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct ToolTime {
    double inProcess = 0;  // start-up left out
    double process = 0;    // the whole process
};

// gdcmscanner over the folders, timed once per comparison label (Google Benchmark runs a
// benchmark function several times while it settles the iteration count).
ToolTime scannerTime(const ScanFolders& folders, const std::string& label) {
    static std::map<std::string, ToolTime> measured;
    if (auto found = measured.find(label); found != measured.end()) return found->second;
    const auto tags = scannerTags(DICOMDocument::read(folders.single / kFirstFile));
    const auto whole = gdcmscannerCommand(folders.all, tags, folders.recursive);
    const double process = medianToolSeconds(whole, kRepetitions);
    const double inProcess =
        medianExtraToolSeconds(gdcmscannerCommand(folders.single, tags, folders.recursive), whole, kRepetitions) *
        folders.files / (folders.files - 1);
    return measured[label] = {inProcess, process};
}

// Times gdcmscanner over the folders (toolSeconds, toolProcessSeconds), then `scan` in
// the benchmark loop (oursSeconds), and reports the comparison with the counter `files`.
// `scan` returns what went wrong, or nullptr when its result matches the generated files.
template <class Scan>
void scanBesideGdcmscanner(benchmark::State& state, const ScanFolders& folders, Comparison comparison, Scan scan) {
    auto start = BenchClock::now();
    try {
        const ToolTime tool = scannerTime(folders, comparison.label);
        comparison.toolProcessSeconds = tool.process;
        comparison.toolSeconds = tool.inProcess;

        start = BenchClock::now();
        for (auto _ : state) {
            if (const char* error = scan()) {
                state.SkipWithError(error);
                return;
            }
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    comparison.oursSeconds = secondsSince(start) / double(state.iterations());
    state.counters["files"] = folders.files;
    reportComparison(state, comparison);
}

void seriesScan(benchmark::State& state, const ScanFolders* folders) {
    const auto readAndGroup = [folders]() -> const char* {
        std::vector<DICOMDocumentRef> documents;
        for (const auto& file : filesIn(folders->all))
            documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(file)));
        const auto series = DICOMSeries::group(documents);
        if (series.size() != 1 || series.front().documents.size() != size_t(kSeriesSlices))
            return "the generated files did not form one series";
        benchmark::DoNotOptimize(series);
        return nullptr;
    };
    scanBesideGdcmscanner(state, *folders, {.label = "scan 512x512x300", .tool = "gdcmscanner"}, readAndGroup);
}

void intakeScan(benchmark::State& state, const ScanFolders* folders) {
    const std::vector<std::filesystem::path> locations{folders->all};
    const auto importScan = [&locations]() -> const char* {
        const DICOMImportResult result = DICOMImport::scan(locations, {});
        if (result.documents.size() != size_t(kIntakeFiles) || result.series().size() != size_t(kIntakeFolders))
            return "the generated files did not scan as every image in its series";
        benchmark::DoNotOptimize(result);
        return nullptr;
    };
    scanBesideGdcmscanner(
        state, *folders,
        {.label = fmt::format("scan {} files", kIntakeFiles), .tool = "gdcmscanner", .ours = "DICOMImport"},
        importScan);
}

fs::path writeLargeFile(const fs::path& root) {
    fs::create_directories(root);
    const fs::path file = root / "large.dcm";
    writeSyntheticSlice(file, {.rows = kLargeRows, .columns = kLargeColumns});
    return file;
}

void headerRead(benchmark::State& state, const fs::path* file) {
    const std::optional<pid_t> worker = childProcess("varnholt-dicom-");
    if (!worker || !resetPeakResident(*worker)) {
        state.SkipWithError("the codec worker's memory cannot be read");
        return;
    }
    const auto start = BenchClock::now();
    for (auto _ : state) {
        const DICOMDocument document = DICOMDocument::read(*file);
        if (document.rows() != kLargeRows || document.columns() != kLargeColumns) {
            state.SkipWithError("the header of the large file did not read back");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    const double readMs = secondsSince(start) * 1e3 / double(state.iterations());
    const double peakMB = double(peakResidentBytes(*worker)) / (1 << 20);
    state.counters["read_ms"] = readMs;
    state.counters["worker_peak_mb"] = peakMB;
    if (readMs >= kHeaderReadBudgetMs)
        state.SkipWithError("a header read of the 256 MB file took 20 ms or more");
    else if (peakMB >= kWorkerPeakBudgetMB)
        state.SkipWithError("the codec worker took 32 MB or more reading the 256 MB file's header");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    ScanFolders series, study;
    fs::path largeFile;
    try {
        series = writeSeries(scratch.path() / "series-scan");
        study = writeStudy(scratch.path() / "intake-scan");
        largeFile = writeLargeFile(scratch.path() / "header-read");
        // The worker process starts on first use; keep that out of the timings.
        (void)DICOMDocument::read(series.single / kFirstFile);
    } catch (const std::exception& error) {
        fmt::print(stderr, "scan_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("SeriesScan/512x512x300", seriesScan, &series)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IntakeScan/5000-files", intakeScan, &study)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeaderRead/256MB", headerRead, &largeFile)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    return 0;
}
