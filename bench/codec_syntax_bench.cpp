// Header read and full decode (DICOMDecoded::read) of one small image in every transfer
// syntax, each beside the reference tool over the same file in the same run: gdcmscanner
// for headers (asked for every attribute our metadata read returns, up to the Pixel
// Data), gdcmconv --raw for decoding. Header reads are timed twice: the codec round trip
// through the worker process alone (dcb_open in metadata mode, what gdcmscanner's work
// corresponds to), and the whole DICOMDocument::read, which also decodes every value's
// character set into the document.
//
// Both reference tools pay some 30–40 ms of process start-up per run, more than the
// work itself. Their in-process time is taken as the difference of two runs, made
// alternately and timed as whole processes (fork/exec, wall clock), the median of the
// paired differences: gdcmscanner over a folder of kCopies links to the file against
// the folder of the file alone (divided by kCopies − 1), and gdcmconv --raw of the
// image against gdcmconv --raw of an 8 × 8 image. The whole-process time is printed too.
// On a busy machine the decode differences can drown in start-up noise; the summary
// then says so instead of printing a ratio.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_document.h"
#include "dicom_codec.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/syntax_variants.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kImageSize = 256;
constexpr int kCopies = 400;
constexpr int kRepetitions = 15;
constexpr int kDecodeRepetitions = 31;  // a decode is small beside gdcmconv's start-up
// The worker's header read of a small file should cost at most this many times
// gdcmscanner's in-process time for the same file.
constexpr double kHeaderGoal = 1.5;

struct PreparedVariant {
    std::string name;
    fs::path file;                 // the image in this syntax, alone in its folder
    fs::path copiesFolder;         // kCopies copies of it
    std::vector<fs::path> copies;  // hard links, so the folder costs no space
    fs::path scratchOutput;        // where gdcmconv --raw writes
};

struct Prepared {
    fs::path tinyImage;  // 8 × 8, for the start-up of gdcmconv
    std::vector<PreparedVariant> variants;
};

Prepared prepare(const fs::path& root) {
    Prepared prepared;
    const fs::path source = root / "source.dcm";
    writeSyntheticSlice(source, {.rows = kImageSize, .columns = kImageSize});
    prepared.tinyImage = root / "tiny.dcm";
    writeSyntheticSlice(prepared.tinyImage, {.rows = 8, .columns = 8});

    for (const auto& variant : syntaxVariants()) {
        PreparedVariant preparedVariant;
        preparedVariant.name = variant.name;
        const fs::path folder = root / variant.name;
        fs::create_directories(folder / "single");
        fs::create_directories(folder / "copies");
        preparedVariant.file = folder / "single" / "image.dcm";
        convertToSyntax(variant, source, preparedVariant.file);
        preparedVariant.copiesFolder = folder / "copies";
        for (int i = 0; i < kCopies; ++i) {
            const fs::path copy = preparedVariant.copiesFolder / fmt::format("image-{:03}.dcm", i);
            fs::create_hard_link(preparedVariant.file, copy);
            preparedVariant.copies.push_back(copy);
        }
        preparedVariant.scratchOutput = folder / "gdcmconv-raw.dcm";
        prepared.variants.push_back(std::move(preparedVariant));
    }
    return prepared;
}

struct ToolTime {
    double inProcess = 0;  // start-up left out
    double process = 0;    // the whole process
};

// gdcmscanner per file: (copies folder − single folder) / (kCopies − 1).
ToolTime scannerTime(const PreparedVariant& variant) {
    static std::map<std::string, ToolTime> measured;
    if (auto found = measured.find(variant.name); found != measured.end()) return found->second;
    const auto tags = scannerTags(DICOMDocument::read(variant.file));
    const auto single = gdcmscannerCommand(variant.file.parent_path(), tags);
    const double extra = medianExtraToolSeconds(single, gdcmscannerCommand(variant.copiesFolder, tags), kRepetitions);
    return measured[variant.name] = {extra / (kCopies - 1), medianToolSeconds(single, kRepetitions)};
}

// gdcmconv --raw of the image less gdcmconv --raw of an 8 × 8 image.
ToolTime gdcmconvTime(const PreparedVariant& variant, const fs::path& tinyImage) {
    static std::map<std::string, ToolTime> measured;
    if (auto found = measured.find(variant.name); found != measured.end()) return found->second;
    const auto whole = gdcmconvRawCommand(variant.file, variant.scratchOutput);
    const double extra = medianExtraToolSeconds(gdcmconvRawCommand(tinyImage, tinyImage.parent_path() / "tiny-raw.dcm"),
                                                whole, kDecodeRepetitions);
    return measured[variant.name] = {extra, medianToolSeconds(whole, kRepetitions)};
}

// Times readOnce over the variant's copies beside gdcmscanner's in-process time.
template <class ReadOnce>
void timeHeaderReads(benchmark::State& state, const PreparedVariant& variant, const std::string& label,
                     ReadOnce readOnce) {
    ToolTime tool;
    size_t next = 0;
    auto start = BenchClock::now();
    try {
        tool = scannerTime(variant);
        start = BenchClock::now();
        for (auto _ : state) {
            readOnce(variant.copies[next]);
            next = (next + 1) % variant.copies.size();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double ours = secondsSince(start) / double(state.iterations());
    reportComparison(state, {label + " " + variant.name, "gdcmscanner", ours, tool.inProcess, tool.process});
}

void headerRead(benchmark::State& state, const PreparedVariant* variant) {
    timeHeaderReads(state, *variant, "header", [](const fs::path& file) {
        DICOMDocument document = DICOMDocument::read(file);
        benchmark::DoNotOptimize(document);
    });
}

void workerHeaderRead(benchmark::State& state, const PreparedVariant* variant) {
    timeHeaderReads(state, *variant, "worker", [](const fs::path& file) {
        char error[1024] = {};
        dcb_document* handle = dcb_open(file.c_str(), 0, error, sizeof error);
        if (!handle) throw std::runtime_error(error);
        benchmark::DoNotOptimize(dcb_metadata(handle));
        dcb_close(handle);
    });
}

void decode(benchmark::State& state, const PreparedVariant* variant, const fs::path* tinyImage) {
    ToolTime tool;
    auto start = BenchClock::now();
    try {
        tool = gdcmconvTime(*variant, *tinyImage);
        start = BenchClock::now();
        for (auto _ : state) {
            DICOMDecoded decoded = DICOMDecoded::read(variant->file);
            benchmark::DoNotOptimize(decoded);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double ours = secondsSince(start) / double(state.iterations());
    reportComparison(state, {"decode " + variant->name, "gdcmconv", ours, tool.inProcess, tool.process});
}

void printHeaderGoal() {
    double worst = 0;
    std::string worstLabel;
    for (const auto& c : recordedComparisons()) {
        const double ratio = c.oursSeconds / c.toolSeconds;
        if (c.label.starts_with("worker ") && (ratio > worst || ratio <= 0)) {
            worst = ratio;
            worstLabel = c.label;
            if (ratio <= 0) break;  // gdcmscanner's difference was lost in noise
        }
    }
    if (worstLabel.empty()) return;
    fmt::print("Goal: worker header reads at most {:.1f} x gdcmscanner in-process; worst {:.2f} ({}): {}\n",
               kHeaderGoal, worst, worstLabel,
               worst <= 0             ? "unmeasured (rerun on a quiet machine)"
               : worst <= kHeaderGoal ? "met"
                                      : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    Prepared prepared;
    try {
        prepared = prepare(scratch.path());
        // The worker process starts on first use; keep that out of the timings.
        (void)DICOMDocument::read(prepared.variants.front().file);
    } catch (const std::exception& error) {
        fmt::print(stderr, "codec_syntax_bench: {}\n", error.what());
        return 1;
    }

    for (const auto& variant : prepared.variants) {
        benchmark::RegisterBenchmark(("WorkerHeaderRead/" + variant.name).c_str(), workerHeaderRead, &variant)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& variant : prepared.variants) {
        benchmark::RegisterBenchmark(("HeaderRead/" + variant.name).c_str(), headerRead, &variant)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& variant : prepared.variants) {
        benchmark::RegisterBenchmark(("Decode/" + variant.name).c_str(), decode, &variant, &prepared.tinyImage)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    runBenchmarksAndPrintComparisons();
    fmt::print(
        "Note: for the uncompressed syntaxes gdcmconv --raw copies the pixel bytes as they are, while\n"
        "DICOMDecoded::read converts every sample to float; those decode rows compare unequal work.\n");
    printHeaderGoal();
    return 0;
}
