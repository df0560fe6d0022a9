#pragma once
// Movie files made at test time by ffmpeg: a clip of a given length, size, frame rate and
// codec whose every frame carries its own number as a row of black and white boxes across
// the top half of the picture (bit 0 at the left), so that a test can tell from a decoded
// frame exactly which frame it shows; and a truncated copy of a file, which no player can
// open.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace varnholt::test {

struct TestMovieSpec {
    double seconds = 10;
    int width = 320;
    int height = 180;
    int framesPerSecond = 25;
    /// An ffmpeg encoder: "libx264" (for .mp4), "libvpx" (VP8, for .webm), "mpeg4" …
    std::string codec = "libx264";
    /// Frames from one key frame to the next.
    int keyFrameInterval = 250;
};

/// How many bits of the frame number the picture carries.
inline constexpr int kFrameCodeBits = 16;

/// Writes the clip to `path` (its extension picks the container). Throws
/// std::runtime_error when ffmpeg is missing or fails.
void makeTestMovie(const std::filesystem::path& path, const TestMovieSpec& spec);

/// Copies the first `bytes` bytes of `from` to `to`. Throws std::runtime_error on failure.
void writeTruncatedCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::uintmax_t bytes);

/// The frame number drawn into a picture of `width` × `height` whose luma (0–255) at a
/// pixel `luma(x, y)` gives; nothing when the picture is empty.
std::optional<int> readFrameCode(int width, int height, const std::function<int(int x, int y)>& luma);

/// The index of the frame that shows `seconds` in a clip of `framesPerSecond`.
int frameAt(double seconds, int framesPerSecond);

}  // namespace varnholt::test
