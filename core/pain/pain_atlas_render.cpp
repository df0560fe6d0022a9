// The grey pictures of the body surface: every vertex moved into the picture once, with
// its grey from a fixed light, then the triangles filled in stored order through a depth
// buffer. All arithmetic is single precision in the order written here, so the pictures
// are the same bit for bit wherever they are made (this file is built without fused
// multiply-add).
//
// The fill runs in bands of rows side by side. Each band takes every triangle in stored
// order and fills only its own rows, so every pixel sees the same triangles in the same
// order as in one pass over the whole picture, and the picture does not depend on the
// number of bands.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "pain/pain_atlas.h"
#include "support/cancelled.h"
#include "support/usable_cores.h"

namespace varnholt {

namespace {

constexpr int kWidth = PainAtlas::Projection::kWidth;
constexpr int kHeight = PainAtlas::Projection::kHeight;
constexpr std::uint8_t kBackground = 12;
/// The box's height spans this many rows, leaving 24 free above and below.
constexpr float kBodyRows = 976.0f;
constexpr float kMiddleColumn = 224.0f;
constexpr float kMiddleRow = 512.0f;
/// Triangles between two looks at the stop token.
constexpr std::size_t kTrianglesPerPoll = 4096;
constexpr float kSmallestDoubledArea = 0.00001f;
constexpr unsigned kMostBands = 8;

struct ScreenVertex {
    float x, y, z;
};

/// `value` limited to `lowest`…`highest`; NaN becomes `lowest`. For the conversions to
/// integers, which are undefined outside the integer's range.
float limited(float value, float lowest, float highest) {
    if (!(value >= lowest)) return lowest;
    return value > highest ? highest : value;
}

/// The grey of a vertex with this normal in the camera frame, lit from (−0.42, 0.33, 0.84)
/// with the picture's second axis pointing up; both sides of the surface are lit alike.
float vertexGrey(AtlasPoint n) {
    if (n[2] < 0.0f) n = {-n[0], -n[1], -n[2]};
    float shade = 0.84f * n[2] - 0.42f * n[0] - 0.33f * n[1];
    if (!(shade >= 0.0f)) shade = 0.0f;
    return 42.0f + 188.0f * shade;
}

/// The triangles' fill into the two buffers, the rows of one band at a time.
struct TriangleFill {
    const std::vector<ScreenVertex>& screen;
    const std::vector<float>& grey;
    const std::vector<std::uint32_t>& indices;
    std::uint8_t* pixels;
    float* depth;

    /// Fills rows `bandFirst`…`bandLast` with every triangle; false when `stop` was
    /// requested at one of its looks.
    bool band(int bandFirst, int bandLast, const std::stop_token& stop) const;
};

bool TriangleFill::band(int bandFirst, int bandLast, const std::stop_token& stop) const {
    const std::size_t triangles = indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (t % kTrianglesPerPoll == 0 && stop.stop_requested()) return false;
        const std::uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const ScreenVertex p0 = screen[i0], p1 = screen[i1], p2 = screen[i2];
        const float minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
        // Limited in float first, then truncated towards zero.
        const int firstRow = std::max(bandFirst, static_cast<int>(limited(minY, 0.0f, kHeight)));
        const int lastRow = std::min(bandLast, static_cast<int>(limited(maxY, -1.0f, kHeight - 1)));
        if (firstRow > lastRow) continue;

        const float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e1z = p1.z - p0.z;
        const float e2x = p2.x - p0.x, e2y = p2.y - p0.y, e2z = p2.z - p0.z;
        const float d = e2y * e1x - e1y * e2x;
        // A NaN d would give NaN weights and depths, which never pass the depth test: such
        // a triangle draws nothing either, and is not walked.
        if (!(std::fabs(d) >= kSmallestDoubledArea)) continue;
        const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
        const int firstColumn = static_cast<int>(limited(minX, 0.0f, kWidth));
        const int lastColumn = static_cast<int>(limited(maxX, -1.0f, kWidth - 1));
        if (firstColumn > lastColumn) continue;

        const float g0 = grey[i0], g1 = grey[i1], g2 = grey[i2];
        // Most pixels of a box lie outside its triangle, and the signs of the weights'
        // numerators tell most of them without the divisions: a numerator of the other
        // sign than d gives a negative weight, unless the quotient would underflow to zero
        // (below `tiny`); two weights summing to more than 1 by far more than the divisions'
        // rounding give a sum above 1. The remaining pixels take the full test.
        const float sign = d < 0.0f ? -1.0f : 1.0f;
        const float tiny = std::fabs(d) * 0x1p-100f;
        const double wellAboveOne = static_cast<double>(std::fabs(d)) * (1.0 + 1e-5);
        for (int row = firstRow; row <= lastRow; ++row) {
            const float dy = (static_cast<float>(row) + 0.5f) - p0.y;
            const std::size_t rowStart = static_cast<std::size_t>(row) * kWidth;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const float dx = (static_cast<float>(column) + 0.5f) - p0.x;
                const float betaNumerator = e2y * dx - e2x * dy;
                const float gammaNumerator = e1x * dy - e1y * dx;
                const float signedBeta = sign * betaNumerator, signedGamma = sign * gammaNumerator;
                if (signedBeta < -tiny || signedGamma < -tiny ||
                    static_cast<double>(signedBeta) + static_cast<double>(signedGamma) > wellAboveOne)
                    continue;
                const float beta = betaNumerator / d;
                const float gamma = gammaNumerator / d;
                if (beta < 0.0f || gamma < 0.0f || beta + gamma > 1.0f) continue;
                const float z = p0.z + e1z * beta + e2z * gamma;
                float& stored = depth[rowStart + column];
                if (!(z > stored)) continue;
                stored = z;
                const float value = (1.0f - beta - gamma) * g0 + beta * g1 + gamma * g2;
                pixels[rowStart + column] = static_cast<std::uint8_t>(static_cast<int>(limited(value, 0.0f, 255.0f)));
            }
        }
    }
    return true;
}

}  // namespace

PainAtlas::Projection PainAtlas::render(Viewpoint view, const std::stop_token& stop) const {
    Projection projection;
    projection.view = view;
    for (int axis = 0; axis < 3; ++axis) projection.center[axis] = (lower_[axis] + upper_[axis]) / 2.0f;
    projection.scale = kBodyRows / (upper_[2] - lower_[2]);
    const float scale = projection.scale;

    const std::size_t vertexCount = surface_.positions.size();
    std::vector<ScreenVertex> screen(vertexCount);
    std::vector<float> grey(vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const AtlasPoint& p = surface_.positions[v];
        const AtlasPoint c =
            camera(view, {p[0] - projection.center[0], p[1] - projection.center[1], p[2] - projection.center[2]});
        screen[v] = {kMiddleColumn + scale * c[0], kMiddleRow + scale * c[1], scale * c[2]};
        grey[v] = vertexGrey(camera(view, surface_.normals[v]));
    }

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    std::vector<float> depth(pixels.size(), -std::numeric_limits<float>::infinity());
    const TriangleFill fill{screen, grey, surface_.indices, pixels.data(), depth.data()};
    const unsigned bands = std::clamp(usableCores(), 1u, kMostBands);
    std::atomic<bool> stopped = false;
    {
        std::vector<std::jthread> helpers;
        const auto bandRows = [bands](unsigned band) { return static_cast<int>(band * kHeight / bands); };
        const auto fillBand = [&](unsigned band) {
            if (!fill.band(bandRows(band), bandRows(band + 1) - 1, stop)) stopped = true;
        };
        for (unsigned band = 1; band < bands; ++band) {
            try {
                helpers.emplace_back(fillBand, band);
            } catch (const std::system_error&) {
                fillBand(band);  // no thread to spare: this one fills it
            }
        }
        fillBand(0);
    }
    if (stopped) throw Cancelled{};
    projection.pixels = std::move(pixels);
    return projection;
}

std::array<float, 2> PainAtlas::Projection::unitPoint(const Mark& mark) const {
    const AtlasPoint c = camera(view, {mark.xyz[0] - center[0], mark.xyz[1] - center[1], mark.xyz[2] - center[2]});
    return {c[0] * scale / static_cast<float>(width) + 0.5f, c[1] * scale / static_cast<float>(height) + 0.5f};
}

}  // namespace varnholt
