// Saving the largest mask a lesson module may hand over (400 × 400 × 400 uint8, 64 000 352
// bytes): LantrelMaskFile::publish (the check of the mask, the copy to a temporary file
// beside the destination, its sync to disk, the rename and the sync of the folder) beside
// `cp` of the same file followed by `sync`, in the same run.
//
// The mask lies in its private folder and the destinations in the same scratch folder, on
// the same file system; the mask's bytes are in the page cache for both. Every round runs
// both once, alternating which goes first; before each run its destination is removed
// and everything dirty is synced, untimed, so that neither pays for the other's writes.
// The reference is two whole processes (their start-up, about a millisecond each, is
// left in). Ratio ours ÷ (cp + sync) per round, median over the rounds; goal ≤ 1.5.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "lesson/lantrel_mask_file.h"
#include "support/bench_timing.h"
#include "support/file_url.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 15;
constexpr int kSide = 400;

/// The header of a 400³ uint8 NIfTI-1 mask as the MRI page writes it.
std::string maskHeader() {
    std::string header(352, '\0');
    const auto put16 = [&](std::size_t at, int value) {
        header[at] = static_cast<char>(value & 0xFF);
        header[at + 1] = static_cast<char>(value >> 8);
    };
    put16(0, 348);
    put16(40, 3);
    for (int axis = 1; axis <= 3; ++axis) put16(40 + 2 * axis, kSide);
    for (int axis = 4; axis <= 7; ++axis) put16(40 + 2 * axis, 1);
    put16(70, 2);  // unsigned 8-bit
    put16(72, 8);
    const unsigned char voxOffset[] = {0x00, 0x00, 0xB0, 0x43};  // 352.0f
    for (int n = 0; n < 4; ++n) header[108 + n] = static_cast<char>(voxOffset[n]);
    header.replace(344, 4, std::string("n+1\0", 4));
    return header;
}

/// A mask of eleven labels in runs of random length, so that no file system can store it
/// as holes or compress it away.
void writeMask(const fs::path& path) {
    std::string bytes = maskHeader();
    bytes.reserve(static_cast<std::size_t>(kLantrelMaskMaxBytes));
    std::mt19937 random(7);
    while (bytes.size() < static_cast<std::size_t>(kLantrelMaskMaxBytes)) {
        const std::size_t run = std::min<std::size_t>(1 + random() % 64, kLantrelMaskMaxBytes - bytes.size());
        bytes.append(run, static_cast<char>(random() % 11));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

/// Removes the destination of the next run and syncs everything dirty, untimed.
void prepare(const fs::path& destination) {
    fs::remove(destination);
    ::sync();
}

double publishSeconds(const LantrelMaskFile& mask, const fs::path& destination) {
    prepare(destination);
    const auto start = BenchClock::now();
    mask.publish(fileURL(destination), {});
    return secondsSince(start);
}

double copySeconds(const fs::path& source, const fs::path& destination) {
    prepare(destination);
    return toolSeconds({"cp", source.string(), destination.string()}) + toolSeconds({"sync"});
}

bool sameBytes(const fs::path& a, const fs::path& b) { return runTool({"cmp", "-s", a.string(), b.string()}) == 0; }

}  // namespace

int main() {
    try {
        const ScratchFolder scratch;
        const LantrelMaskFile mask(scratch.path());
        writeMask(mask.path());
        if (!mask.validMask()) throw std::runtime_error("the generated mask does not pass the check");
        const fs::path ours = scratch.path() / "published.nii", copied = scratch.path() / "copied.nii";

        std::vector<double> oursSeconds, copySecondsList, ratios;
        for (int round = 0; round < kRounds; ++round) {
            double publish = 0, copy = 0;
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (round % 2 == 0))
                    publish = publishSeconds(mask, ours);
                else
                    copy = copySeconds(mask.path(), copied);
            }
            oursSeconds.push_back(publish);
            copySecondsList.push_back(copy);
            ratios.push_back(publish / copy);
        }
        const bool same = sameBytes(mask.path(), ours) && sameBytes(mask.path(), copied);

        const double megabytes = static_cast<double>(kLantrelMaskMaxBytes) / 1e6;
        fmt::print("Mask {0} x {0} x {0} uint8 ({1} bytes), {2} rounds in turn with cp + sync\n", kSide,
                   kLantrelMaskMaxBytes, kRounds);
        fmt::print("  publish median {:.1f} ms ({:.0f} MB/s), cp + sync median {:.1f} ms ({:.0f} MB/s); copies {}\n",
                   median(oursSeconds) * 1e3, megabytes / median(oursSeconds), median(copySecondsList) * 1e3,
                   megabytes / median(copySecondsList), same ? "identical" : "DIFFER");
        printResult({"mask publish 64000352 bytes", "cp + sync of the same file", ratios, 1.5});
        if (!same) return 1;
    } catch (const std::exception& error) {
        fmt::print(stderr, "lantrel_mask_publish_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
