/*
 * Draws each frame's number into its picture and reads it back. makeTestMovie has ffmpeg paint one
 * box per bit on a black clip and waits for it to finish; readFrameCode samples the middle of each
 * box. Both take the box edges from boxLeft, so a change there keeps them in step.
 */
#include "support/test_movie.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace varnholt::test {
namespace {

/// Box `bit` spans the columns [left, right) of the top half.
int boxLeft(int bit, int width) { return bit * width / kFrameCodeBits; }

/// One drawbox per bit, shown only on frames whose number has that bit set.
std::string frameCodeFilter(int width, int height) {
    std::string filter;
    for (int bit = 0; bit < kFrameCodeBits; ++bit) {
        // Neighbours share an edge, so rounding leaves no gap: at width 100, bit 2 spans 12 to 18
        // and bit 3 spans 18 to 25.
        const int left = boxLeft(bit, width);
        const int right = boxLeft(bit + 1, width);
        if (!filter.empty()) filter += ',';
        // Frame 5 gives 5, 2 and 1 after division by 1, 2 and 4, so bits 0 and 2 are white. The
        // escaped comma keeps ffmpeg from ending the filter there.
        filter += "drawbox=x=" + std::to_string(left) + ":y=0:w=" + std::to_string(right - left) +
                  ":h=" + std::to_string(height / 2) + ":color=white:t=fill:enable=bitand(floor(n/" +
                  std::to_string(1 << bit) + ")\\,1)";
    }
    return filter;
}

void run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    // Death by a signal counts as failure too.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed making a test movie");
}

}  // namespace

void makeTestMovie(const std::filesystem::path& path, const TestMovieSpec& spec) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", spec.seconds);
    const std::string source = "color=c=black:s=" + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                               ":r=" + std::to_string(spec.framesPerSecond) + ":d=" + seconds;
    run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
         "-f",     "lavfi",    "-i",           source,      "-vf",   frameCodeFilter(spec.width, spec.height),
         "-c:v",   spec.codec, "-pix_fmt",     "yuv420p",   "-g",    std::to_string(spec.keyFrameInterval),
         "-b:v",   "1M",       path.string()});
}

void writeTruncatedCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::uintmax_t bytes) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + from.string());
    std::vector<char> head(bytes);
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // A source shorter than the requested size is copied whole, without padding.
    out.write(head.data(), in.gcount());
    if (!out) throw std::runtime_error("cannot write " + to.string());
}

std::optional<int> readFrameCode(int width, int height, const std::function<int(int, int)>& luma) {
    // Below these sizes some box would have no column, or the top half no row.
    if (width < kFrameCodeBits || height < 2) return std::nullopt;
    int code = 0;
    for (int bit = 0; bit < kFrameCodeBits; ++bit) {
        const int x = (boxLeft(bit, width) + boxLeft(bit + 1, width)) / 2;
        // Mid-grey as the limit tolerates lossy encoding. In a 320 by 180 picture, bit 0 is
        // sampled at (10, 45).
        if (luma(x, height / 4) >= 128) code |= 1 << bit;
    }
    return code;
}

int frameAt(double seconds, int framesPerSecond) {
    // The margin absorbs rounding: 0.29 * 100 comes out just under 29 and would otherwise give
    // frame 28.
    return static_cast<int>(std::floor(seconds * framesPerSecond + 1e-9));
}

}  // namespace varnholt::test
