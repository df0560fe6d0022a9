// Extraction of a generated archive of 20,000 DICOM-like entries (about 1 GB of Deflate
// data, 3 GB unpacked, in 20 folders) with DICOMZIP::extract, beside `unzip -q` of the
// same archive into a fresh folder, in the same run. The two alternate, kRounds times
// each, and the medians are compared; every unpacked tree is removed (untimed, followed
// by sync so that writing it back does not fall into the next timed run).
//
// Disk: the archive and one unpacked tree at a time, about 4 GB in the temporary
// folder ($TMPDIR, else /tmp); everything is removed when the program ends. unzip's
// start-up is a millisecond or two beside seconds of work, so its whole process is
// compared.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "zip/dicom_zip.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/dicom_like_zip.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr DICOMLikeZip kShape{};
constexpr int kRounds = 3;
constexpr std::uintmax_t kDiskNeeded = 4'500'000'000;  // archive + one unpacked tree, with room
// DICOMZIP::extract should take at most this many times unzip's time.
constexpr double kExtractGoal = 1.2;
const std::string kLabel = fmt::format("extract {} entries", kShape.entries);

struct Prepared {
    fs::path archive;
    fs::path unpacked;  // where each round unpacks; removed after it
};

int regularFilesIn(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

void removeUnpacked(const fs::path& folder) {
    fs::remove_all(folder);
    ::sync();
}

void extraction(benchmark::State& state, const Prepared* prepared) {
    std::vector<double> ours, tool;
    try {
        for (auto _ : state) {
            tool.push_back(toolSeconds(unzipCommand(prepared->archive, prepared->unpacked)));
            removeUnpacked(prepared->unpacked);

            const auto start = BenchClock::now();
            DICOMZIP::extract(prepared->archive, prepared->unpacked);
            ours.push_back(secondsSince(start));
            state.SetIterationTime(ours.back());
            if (ours.size() == 1 && regularFilesIn(prepared->unpacked) != kShape.entries) {
                state.SkipWithError("the archive did not unpack into every entry");
                return;
            }
            removeUnpacked(prepared->unpacked);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["archive_MB"] = double(fs::file_size(prepared->archive)) / 1e6;
    const double toolMedian = median(tool);
    reportComparison(state, {kLabel, "unzip", median(ours), toolMedian, toolMedian, "DICOMZIP", kExtractGoal});
}

void printExtractGoal() {
    for (const auto& c : recordedComparisons()) {
        if (c.label != kLabel || c.toolSeconds <= 0) continue;
        const double ratio = c.oursSeconds / c.toolSeconds;
        fmt::print("Goal: extraction at most {:.1f} x unzip -q; {:.2f}: {}\n", kExtractGoal, ratio,
                   ratio <= kExtractGoal ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    Prepared prepared{scratch.path() / "archive.zip", scratch.path() / "unpacked"};
    try {
        const auto space = fs::space(scratch.path());
        if (space.available < kDiskNeeded) {
            fmt::print(stderr, "zip_extract_bench: needs {:.1f} GB free in {}, has {:.1f} GB\n", kDiskNeeded / 1e9,
                       scratch.path().parent_path().string(), space.available / 1e9);
            return 1;
        }
        fmt::print("Writing a {}-entry archive in {} ...\n", kShape.entries, scratch.path().string());
        std::fflush(stdout);
        writeDICOMLikeZip(prepared.archive, kShape);
    } catch (const std::exception& error) {
        fmt::print(stderr, "zip_extract_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("Extract/20000-entries", extraction, &prepared)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    printExtractGoal();
    printComparisonResults();
    return 0;
}
