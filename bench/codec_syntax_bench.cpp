// Header reads and decodes of one real 512 × 512 CT slice (support/real_ct_slice.h) in
// every transfer syntax, against GDCM called in this same process on the same files; both
// sides are timed in every repetition, in alternating order:
// - header: the headers of kCopies links to the file read as a study's scan reads them (in
//   one exchange with a codec worker, dicom_codec_headers.h, each metadata text then
//   decoded into a DICOMDocument with its character sets), and once more one
//   DICOMDocument::read per link (a handle per file, as a single open reads it), against
//   gdcm::Scanner over the same links, asked for every attribute our read returns up to
//   the Pixel Data (what gdcmscanner does, without its process);
// - decode: the file decoded and its frame rescaled into floats in a buffer used again
//   for every decode (DICOMDecodedFile::imageInto) against gdcm::ImageReader::Read,
//   Image::GetBuffer and GDCM's slope and intercept applied into floats the same way; the
//   warnings GDCM's JPEG decoders print in this process are counted into one line.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_document.h"
#include "dicom/dicom_header_scan.h"
#include "support/bench_timing.h"
#include "support/captured_standard_error.h"
#include "support/gdcm_reference.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/real_ct_slice.h"
#include "support/syntax_variants.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kImageSize = 512;
constexpr int kCopies = 200;
constexpr int kRepetitions = 15;
constexpr int kDecodes = 20;  // per repetition and side
constexpr double kHeaderGoal = 1.5;
constexpr double kDecodeGoal = 1.0;

struct Variant {
    std::string name;
    fs::path file;
    std::vector<fs::path> copies;  // hard links, so they cost no space
};

std::vector<Variant> prepare(const fs::path& root) {
    const fs::path source = root / "source.dcm";
    writeRealCTSlice(source);
    std::vector<Variant> variants;
    for (const auto& syntax : syntaxVariants()) {
        Variant variant{syntax.name, root / syntax.name / "image.dcm", {}};
        fs::create_directories(root / syntax.name / "copies");
        convertToSyntax(syntax, source, variant.file);
        for (int i = 0; i < kCopies; ++i) {
            const fs::path copy = root / syntax.name / "copies" / fmt::format("image-{:03}.dcm", i);
            fs::create_hard_link(variant.file, copy);
            variant.copies.push_back(copy);
        }
        variants.push_back(std::move(variant));
    }
    return variants;
}

template <class Work>
double secondsOf(Work work) {
    const auto start = BenchClock::now();
    work();
    return secondsSince(start);
}

struct Timings {
    std::vector<double> ours, tool;
};

template <class Ours, class Tool>
Timings alternate(Ours ours, Tool tool) {
    ours();  // warm: page cache, the worker, GDCM's dictionaries
    tool();
    Timings t;
    for (int i = 0; i < kRepetitions; ++i) {
        if (i % 2 == 0) {
            t.ours.push_back(secondsOf(ours));
            t.tool.push_back(secondsOf(tool));
        } else {
            t.tool.push_back(secondsOf(tool));
            t.ours.push_back(secondsOf(ours));
        }
    }
    return t;
}

void report(const std::string& path, const std::string& reference, const Timings& t, int units, double goal) {
    BenchResult result{path, reference, {}, goal};
    for (size_t i = 0; i < t.ours.size(); ++i) result.ratios.push_back(t.ours[i] / t.tool[i]);
    fmt::print("{:<32} ours {:9.1f} us  {} {:9.1f} us  (medians per unit)\n", path, median(t.ours) * 1e6 / units,
               reference, median(t.tool) * 1e6 / units);
    printResult(result);
}

/// The documents of every path, read as the import reads a study's headers.
size_t scannedDocuments(const std::vector<fs::path>& files) {
    std::vector<std::string> paths;
    for (const fs::path& file : files) paths.push_back(file.string());
    size_t read = 0;
    scanDocuments(paths, [&](size_t, std::optional<DICOMDocument> document) {
        benchmark::DoNotOptimize(document);
        read += document.has_value();
    });
    return read;
}

void headerReads(const Variant& variant) {
    const auto tags = scannerTags(DICOMDocument::read(variant.file));
    const auto scanner = [&] {
        if (gdcmScan(variant.copies, tags) != variant.copies.size()) throw std::runtime_error("gdcm::Scanner");
    };
    const Timings scanned = alternate(
        [&] {
            if (scannedDocuments(variant.copies) != variant.copies.size()) throw std::runtime_error("header scan");
        },
        scanner);
    report("header " + variant.name, "gdcm::Scanner in-process", scanned, kCopies, kHeaderGoal);
    const Timings single = alternate(
        [&] {
            for (const fs::path& copy : variant.copies) benchmark::DoNotOptimize(DICOMDocument::read(copy));
        },
        scanner);
    report("header " + variant.name + ", one open per file", "gdcm::Scanner in-process", single, kCopies, 0);
}

/// The warnings GDCM's JPEG decoders print to standard error when GDCM tries a decoder of
/// another precision first.
void summarizeReferenceWarnings(const std::string& path, const std::string& printed) {
    static const std::string kPrecisionWarning = "Unsupported JPEG data precision";
    fmt::print(stderr, "{}", withoutLinesContaining(printed, kPrecisionWarning));
    const int warnings = linesContaining(printed, kPrecisionWarning);
    if (warnings > 0)
        fmt::print("{:<32} the in-process GDCM reference printed {} \"{}\" warnings in {} decodes\n", path, warnings,
                   kPrecisionWarning, (kRepetitions + 1) * kDecodes);
}

void decodes(const Variant& variant) {
    std::vector<float> ours(size_t(kImageSize) * kImageSize), tool(ours.size());
    std::vector<char> buffer;
    DICOMDocument file;  // DICOMDecodedFile opens the file a document was read from
    file.path = variant.file;
    const std::string path = fmt::format("decode {}x{} {}", kImageSize, kImageSize, variant.name);
    // Only the reference runs GDCM in this process (the codec's worker writes to /dev/null),
    // so what standard error receives meanwhile is the reference's.
    CapturedStandardError printed;
    const Timings t = alternate(
        [&] {
            for (int i = 0; i < kDecodes; ++i) {
                benchmark::DoNotOptimize(DICOMDecodedFile::open(file).imageInto(0, ours.data()));
                benchmark::DoNotOptimize(ours.data());
            }
        },
        [&] {
            for (int i = 0; i < kDecodes; ++i) {
                gdcmDecodeToFloats(variant.file, buffer, tool.data());
                benchmark::DoNotOptimize(tool.data());
            }
        });
    summarizeReferenceWarnings(path, printed.end());
    report(path, "GDCM in-process", t, kDecodes, kDecodeGoal);
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        fmt::print(stderr, "usage: codec_syntax_bench (no arguments)\n");
        return 1;
    }
    try {
        ScratchFolder scratch;
        const std::vector<Variant> variants = prepare(scratch.path());
        for (const Variant& variant : variants) headerReads(variant);
        for (const Variant& variant : variants) decodes(variant);
    } catch (const std::exception& error) {
        fmt::print(stderr, "codec_syntax_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
