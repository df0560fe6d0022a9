// LZFSE decoding of the two packed teaching lesson volumes (tools/mri-lesson, in the
// built resource bundle) with decodeLZFSE, beside zlib's inflate of the same NIfTI bytes
// deflated at level 6, in the same run. The reference LZFSE decoder cannot be installed
// from this machine's package sources, so zlib stands in as the yardstick of a mature
// decoder in C; the report is decompressed megabytes per second for each.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "lzfse/lzfse_decode.h"

using namespace varnholt;

namespace {

constexpr std::size_t kLimit = std::size_t{1} << 30;

std::vector<std::uint8_t> packedVolume(const char* sequence) {
    const auto path =
        std::filesystem::path(VARNHOLT_BUNDLE_DIR) / (std::string("SPIDER29-") + sequence + ".corvassevolume");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("missing " + path.string());
    return bytes;
}

void lzfseDecode(benchmark::State& state, const char* sequence) {
    const std::vector<std::uint8_t> packed = packedVolume(sequence);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = decodeLZFSE(packed, kLimit);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["packed"] = static_cast<double>(packed.size());
    state.counters["unpacked"] = static_cast<double>(size);
}

void zlibInflate(benchmark::State& state, const char* sequence) {
    const std::vector<std::uint8_t> nifti = decodeLZFSE(packedVolume(sequence), kLimit);
    uLongf deflatedSize = compressBound(nifti.size());
    std::vector<std::uint8_t> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, nifti.data(), nifti.size(), 6) != Z_OK)
        throw std::runtime_error("deflate failed");
    deflated.resize(deflatedSize);
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes(nifti.size());
        uLongf size = bytes.size();
        if (uncompress(bytes.data(), &size, deflated.data(), deflated.size()) != Z_OK || size != nifti.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * nifti.size()));
    state.counters["packed"] = static_cast<double>(deflated.size());
    state.counters["unpacked"] = static_cast<double>(nifti.size());
}

}  // namespace

BENCHMARK_CAPTURE(lzfseDecode, T2, "T2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lzfseDecode, T1, "T1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(zlibInflate, T2, "T2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(zlibInflate, T1, "T1")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
