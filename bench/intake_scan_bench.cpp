// The header scan of the study intake (DICOMImport::scan) over 5,000 small CT slices in
// 10 folders of 500, beside `gdcmscanner -d DIR -r` over the same folder in the same
// run, asked for every attribute our metadata read returns.
//
// gdcmscanner pays some 30–40 ms of process start-up per run; its in-process time is
// taken as (the whole folder − a folder of one of the files) × 5000 / 4999, the median
// of kRepetitions paired whole-process runs (fork/exec, wall clock). The whole process
// is printed too.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_document.h"
#include "dicom/dicom_import.h"
#include "support/bench_timing.h"
#include "support/file_url.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 500;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr int kSliceSize = 64;
constexpr int kRepetitions = 7;

struct ScanFolders {
    fs::path all;     // kFolders subfolders of kFilesPerFolder files
    fs::path single;  // one of them alone
};

ScanFolders writeFiles(const fs::path& root) {
    ScanFolders folders{root / "study", root / "single"};
    fs::create_directories(folders.single);
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path series = folders.all / fmt::format("series-{:02}", folder + 1);
        fs::create_directories(series);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const SyntheticSlice slice{.rows = kSliceSize, .columns = kSliceSize,
                                       .seriesUID = fmt::format("1.2.826.0.1.3680043.10.900.1.{}", folder + 1),
                                       .instance = i + 1, .position = -100.0 + i * 0.5};
            writeSyntheticSlice(series / fmt::format("slice-{:03}.dcm", i + 1), slice);
        }
    }
    fs::copy_file(folders.all / "series-01" / "slice-001.dcm", folders.single / "slice-001.dcm");
    return folders;
}

void intakeScan(benchmark::State& state, const ScanFolders* folders) {
    double toolSeconds = 0, toolProcessSeconds = 0;
    auto start = BenchClock::now();
    try {
        const auto tags = scannerTags(DICOMDocument::read(folders->single / "slice-001.dcm"));
        const auto whole = gdcmscannerCommand(folders->all, tags, true);
        toolProcessSeconds = medianToolSeconds(whole, kRepetitions);
        toolSeconds = medianExtraToolSeconds(gdcmscannerCommand(folders->single, tags, true), whole,
                                             kRepetitions) *
                      kFiles / (kFiles - 1);

        const std::vector<std::string> urls{fileURL(folders->all)};
        start = BenchClock::now();
        for (auto _ : state) {
            const DICOMImportResult result = DICOMImport::scan(urls, {});
            if (result.documents.size() != size_t(kFiles) || result.series().size() != size_t(kFolders)) {
                state.SkipWithError("the generated files did not scan as every image in its series");
                return;
            }
            benchmark::DoNotOptimize(result);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double ours = secondsSince(start) / double(state.iterations());
    state.counters["files"] = kFiles;
    reportComparison(state, {fmt::format("scan {} files", kFiles), "gdcmscanner", ours, toolSeconds,
                             toolProcessSeconds, "DICOMImport"});
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    ScanFolders folders;
    try {
        folders = writeFiles(scratch.path());
        // The worker process starts on first use; keep that out of the timings.
        (void)DICOMDocument::read(folders.single / "slice-001.dcm");
    } catch (const std::exception& error) {
        fmt::print(stderr, "intake_scan_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("IntakeScan/5000-files", intakeScan, &folders)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparisons();
    return 0;
}
