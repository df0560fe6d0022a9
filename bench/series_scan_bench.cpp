// A scan of a generated 512 × 512 × 300 CT series: the header of every file read with
// DICOMDocument::read, then DICOMSeries::group; beside gdcmscanner over the same
// folder in the same run, asked for every attribute our metadata read returns.
//
// gdcmscanner pays some 30–40 ms of process start-up per run; its in-process time for
// the series is taken as (folder of 300 − folder of 1) × 300 / 299, the median of
// kRepetitions paired whole-process runs (fork/exec, wall clock).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_document.h"
#include "dicom/dicom_series.h"
#include "support/bench_timing.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlices = 300;
constexpr int kSliceSize = 512;
constexpr int kRepetitions = 7;

struct SeriesFolders {
    fs::path series;  // kSlices files
    fs::path single;  // the first of them alone
};

SeriesFolders writeSeries(const fs::path& root) {
    SeriesFolders folders{root / "series", root / "single"};
    fs::create_directories(folders.series);
    fs::create_directories(folders.single);
    for (int i = 0; i < kSlices; ++i) {
        const SyntheticSlice slice{.rows = kSliceSize, .columns = kSliceSize, .instance = i + 1,
                                   .position = -150.0 + i};
        writeSyntheticSlice(folders.series / fmt::format("slice-{:03}.dcm", i + 1), slice);
    }
    fs::copy_file(folders.series / "slice-001.dcm", folders.single / "slice-001.dcm");
    return folders;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void seriesScan(benchmark::State& state, const SeriesFolders* folders) {
    double toolSeconds = 0, toolProcessSeconds = 0;
    auto start = BenchClock::now();
    try {
        const auto tags = scannerTags(DICOMDocument::read(folders->single / "slice-001.dcm"));
        toolProcessSeconds = medianToolSeconds(gdcmscannerCommand(folders->series, tags), kRepetitions);
        toolSeconds = medianExtraToolSeconds(gdcmscannerCommand(folders->single, tags),
                                             gdcmscannerCommand(folders->series, tags), kRepetitions) *
                      kSlices / (kSlices - 1);

        start = BenchClock::now();
        for (auto _ : state) {
            std::vector<DICOMDocumentRef> documents;
            for (const auto& file : filesIn(folders->series))
                documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(file)));
            const auto series = DICOMSeries::group(documents);
            if (series.size() != 1 || series.front().documents.size() != size_t(kSlices)) {
                state.SkipWithError("the generated files did not form one series");
                return;
            }
            benchmark::DoNotOptimize(series);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double ours = secondsSince(start) / double(state.iterations());
    state.counters["files"] = kSlices;
    reportComparison(state, {"scan 512x512x300", "gdcmscanner", ours, toolSeconds, toolProcessSeconds});
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    SeriesFolders folders;
    try {
        folders = writeSeries(scratch.path());
        // The worker process starts on first use; keep that out of the timings.
        (void)DICOMDocument::read(folders.single / "slice-001.dcm");
    } catch (const std::exception& error) {
        fmt::print(stderr, "series_scan_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("SeriesScan/512x512x300", seriesScan, &folders)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparisons();
    return 0;
}
