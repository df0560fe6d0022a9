// Sealing and restoring a study of about 1 GB (128 files of 8,000,000 bytes, two chunks
// each) with DICOMArchive, beside the disk-speed reference over the same bytes in the
// same run: `openssl enc -aes-256-ctr` (the cipher without the authentication) plus
// `sha256sum` (a second pass over every byte), reading and writing the same amounts.
// Sealing and restoring alternate with the reference kRounds times each and the medians
// are compared; every output is removed untimed, followed by sync.
//
// The headers are not read again through the codec here (the identity check gets the
// tags as loaded): what is measured is the file and cipher work.
//
// Disk: the sources, one archive and one restored copy, about 3.2 GB in $TMPDIR or /tmp.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "cases/dicom_archive.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 128;
constexpr std::size_t kFileBytes = 8'000'000;
constexpr int kRounds = 3;
constexpr std::uintmax_t kDiskNeeded = 4'000'000'000;
// Sealing and restoring should take at most this many times the reference.
constexpr double kGoal = 1.3;
const std::string kVaultKey(32, '\x42');
const std::string kKeyHex(64, '4');
const std::string kIVHex(32, '0');

struct Prepared {
    fs::path sources;
    fs::path root;       // the archive root; each round seals into it
    fs::path restored;   // each round restores here
    fs::path reference;  // the reference's cipher text
    fs::path referencePlain;
    DICOMAttachment attachment;
    std::vector<DICOMDocument> documents;
};

void writeSources(Prepared& prepared) {
    fs::create_directory(prepared.sources);
    std::mt19937_64 generator(7);
    std::string bytes(kFileBytes, '\0');
    for (int index = 0; index < kFiles; ++index) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            const uint64_t value = generator();
            std::memcpy(bytes.data() + at, &value, 8);
        }
        DICOMDocument document;
        document.path = prepared.sources / fmt::format("{:03}", index);
        document.tags = {{"0020000d", "1.2.3"}, {"00100020", "B"}, {"00080018", fmt::format("1.2.3.{}", index)}};
        std::ofstream(document.path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        prepared.documents.push_back(document);
    }
    prepared.attachment = DICOMAttachment::make(UUID::random(), "bench", kFiles, "1.2.3", "B", std::nullopt);
}

void removeAndSync(const fs::path& path) {
    fs::remove_all(path);
    ::sync();
}

std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

std::vector<std::string> referenceSeal(const Prepared& p) {
    return shell(
        fmt::format("cat '{0}'/* | openssl enc -aes-256-ctr -K {1} -iv {2} -out '{3}' && sha256sum '{0}'/* "
                    ">/dev/null",
                    p.sources.string(), kKeyHex, kIVHex, p.reference.string()));
}

std::vector<std::string> referenceOpen(const Prepared& p) {
    return shell(
        fmt::format("openssl enc -d -aes-256-ctr -K {1} -iv {2} -in '{0}' -out '{3}' && sha256sum '{0}' >/dev/null",
                    p.reference.string(), kKeyHex, kIVHex, p.referencePlain.string()));
}

DICOMTags tagsAsLoaded(const DICOMDocument& document) { return document.tags; }

void sealing(benchmark::State& state, Prepared* p) {
    std::vector<double> ours, tool;
    try {
        for (auto _ : state) {
            tool.push_back(toolSeconds(referenceSeal(*p)));
            removeAndSync(p->reference);
            const auto start = BenchClock::now();
            DICOMArchive::seal(p->attachment, p->documents, p->root, kVaultKey, {}, {}, tagsAsLoaded);
            ours.push_back(secondsSince(start));
            state.SetIterationTime(ours.back());
            removeAndSync(p->root / p->attachment.id.text());
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double toolMedian = median(tool);
    reportComparison(
        state, {"seal 1 GB study", "openssl+sha256sum", median(ours), toolMedian, toolMedian, "DICOMArchive", kGoal});
}

void restoring(benchmark::State& state, Prepared* p) {
    std::vector<double> ours, tool;
    try {
        DICOMArchive::seal(p->attachment, p->documents, p->root, kVaultKey, {}, {}, tagsAsLoaded);
        if (toolSeconds(referenceSeal(*p)) <= 0) throw std::runtime_error("the reference did not run");
        ::sync();
        for (auto _ : state) {
            tool.push_back(toolSeconds(referenceOpen(*p)));
            removeAndSync(p->referencePlain);
            const auto start = BenchClock::now();
            DICOMArchive::restore(p->attachment, p->root, p->restored, kVaultKey, {}, {});
            ours.push_back(secondsSince(start));
            state.SetIterationTime(ours.back());
            removeAndSync(p->restored);
        }
        removeAndSync(p->root / p->attachment.id.text());
        removeAndSync(p->reference);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double toolMedian = median(tool);
    reportComparison(state, {"restore 1 GB study", "openssl+sha256sum", median(ours), toolMedian, toolMedian,
                             "DICOMArchive", kGoal});
}

void printGoal() {
    for (const auto& c : recordedComparisons()) {
        if (c.toolSeconds <= 0) continue;
        const double ratio = c.oursSeconds / c.toolSeconds;
        fmt::print("Goal: {} at most {:.1f} x openssl enc + sha256sum; {:.2f}: {}\n", c.label, kGoal, ratio,
                   ratio <= kGoal ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    Prepared prepared;
    prepared.sources = scratch.path() / "sources";
    prepared.root = scratch.path() / "studies";
    prepared.restored = scratch.path() / "restored";
    prepared.reference = scratch.path() / "reference.enc";
    prepared.referencePlain = scratch.path() / "reference.plain";
    try {
        const auto space = fs::space(scratch.path());
        if (space.available < kDiskNeeded) {
            fmt::print(stderr, "study_archive_bench: needs {:.1f} GB free in {}, has {:.1f} GB\n", kDiskNeeded / 1e9,
                       scratch.path().parent_path().string(), space.available / 1e9);
            return 1;
        }
        fmt::print("Writing {} files of {} bytes in {} ...\n", kFiles, kFileBytes, scratch.path().string());
        std::fflush(stdout);
        writeSources(prepared);
        fs::create_directory(prepared.root);
        ::sync();
    } catch (const std::exception& error) {
        fmt::print(stderr, "study_archive_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("Seal/1GB", sealing, &prepared)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Restore/1GB", restoring, &prepared)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    printGoal();
    printComparisonResults();
    return 0;
}
