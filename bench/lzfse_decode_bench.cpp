// LZFSE decoding with decodeLZFSE, beside zlib's inflate of the same decoded bytes, in
// interleaved pairs. The streams: the two packed teaching lesson volumes (tools/mri-lesson,
// in the built resource bundle) and the large streams the format's reference encoder wrote
// (tests/fixtures/lzfse-reference). Each stream's bytes are decoded once and deflated once
// at level 6; then every repetition times one decode of ours and one inflate of zlib, each
// into a fresh output as a caller would get it. The reference LZFSE decoder cannot be
// installed from this machine's package sources, so zlib stands in as the yardstick of a
// mature decoder in C. Reported: the decompressed megabytes per second of each (medians)
// and the ratio of the times, ours ÷ zlib per repetition; on the lesson volumes the goal
// is ≤ 1.0 (faster than inflate).
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "lzfse/lzfse_decode.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace {

constexpr std::size_t kLimit = std::size_t{1} << 30;
constexpr int kRepetitions = 31;

struct StreamCase {
    std::string label;  // "lesson volume T2"
    std::filesystem::path file;
    double goal = 0;  // 0: shown without a goal
};

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("missing " + path.string());
    return bytes;
}

std::vector<StreamCase> streamCases() {
    const std::filesystem::path bundle(VARNHOLT_BUNDLE_DIR);
    const std::filesystem::path reference(VARNHOLT_LZFSE_REFERENCE_DIR);
    return {
        {"lesson volume T2", bundle / "SPIDER29-T2.corvassevolume", 1.0},
        {"lesson volume T1", bundle / "SPIDER29-T1.corvassevolume", 1.0},
        {"reference stream mixed-6m", reference / "mixed-6m.lzfse"},
        {"reference stream text-1m", reference / "text-1m.lzfse"},
        {"reference stream volume-int16", reference / "volume-int16.lzfse"},
    };
}

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, bytes.data(), bytes.size(), 6) != Z_OK)
        throw std::runtime_error("deflate failed");
    packed.resize(size);
    return packed;
}

double lzfseSeconds(const std::vector<std::uint8_t>& packed, std::size_t expectedSize) {
    const auto start = BenchClock::now();
    const std::vector<std::uint8_t> bytes = decodeLZFSE(packed, kLimit);
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(bytes.data());
    if (bytes.size() != expectedSize) throw std::runtime_error("LZFSE decoded to another size");
    return seconds;
}

double inflateSeconds(const std::vector<std::uint8_t>& packed, std::size_t expectedSize) {
    const auto start = BenchClock::now();
    std::vector<std::uint8_t> bytes(expectedSize);
    uLongf size = bytes.size();
    const int status = uncompress(bytes.data(), &size, packed.data(), packed.size());
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(bytes.data());
    if (status != Z_OK || size != expectedSize) throw std::runtime_error("inflate failed");
    return seconds;
}

void runCase(const StreamCase& c) {
    const std::vector<std::uint8_t> packed = fileBytes(c.file);
    const std::vector<std::uint8_t> raw = decodeLZFSE(packed, kLimit);
    const std::vector<std::uint8_t> zlibPacked = deflated(raw);
    std::vector<double> ours, zlib, ratios;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        ours.push_back(lzfseSeconds(packed, raw.size()));
        zlib.push_back(inflateSeconds(zlibPacked, raw.size()));
        ratios.push_back(ours.back() / zlib.back());
    }
    const double megabytes = static_cast<double>(raw.size()) / 1e6;
    fmt::print("{}: {} bytes from {} LZFSE / {} deflated; {} repetitions in turn\n", c.label, raw.size(),
               packed.size(), zlibPacked.size(), kRepetitions);
    fmt::print("  ours {:.0f} MB/s ({:.3f} ms), zlib inflate {:.0f} MB/s ({:.3f} ms) (medians)\n",
               megabytes / median(ours), median(ours) * 1e3, megabytes / median(zlib), median(zlib) * 1e3);
    printResult({"LZFSE decode " + c.label, "zlib inflate of the same bytes", ratios, c.goal});
}

}  // namespace

int main() {
    try {
        for (const StreamCase& c : streamCases()) runCase(c);
    } catch (const std::exception& error) {
        fmt::print(stderr, "lzfse_decode_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
