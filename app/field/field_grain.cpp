#include "field/field_grain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "field/field_rig.h"

namespace varnholt {

namespace {

struct Octave {
    int columns, rows;
    float amplitude;
};

struct GrainRecipe {
    std::uint32_t seed;
    std::array<Octave, 3> octaves;
};

GrainRecipe recipeOf(std::string_view name) {
    if (name == "field_muscle") return {11417, {{{6, 7, 8}, {6, 53, 18}, {13, 111, 12}}}};
    if (name == "field_bone") return {713, {{{6, 7, 8}, {31, 35, 6}, {83, 89, 5}}}};
    return {9047, {{{6, 7, 8}, {31, 35, 6}, {83, 89, 5}}}};
}

/// One lattice coordinate of a pixel: the two lattice lines around it (the second wraps)
/// and the smoothstep weight of the second.
struct LatticeStep {
    int first, second;
    float weight;
};
LatticeStep latticeStep(int pixel, int cells) {
    const float position = float(pixel * cells) / kFieldGrainSize;
    const int first = int(std::floor(position));
    const float t = position - float(first);
    return {first, (first + 1) % cells, t * t * (3 - 2 * t)};
}

/// Adds one octave of wrapping value noise to the buffer, its lattice drawn first.
void addOctave(std::vector<float>& buffer, const Octave& octave, FieldGrainRandom& random) {
    std::vector<float> lattice(std::size_t(octave.columns * octave.rows));
    for (float& value : lattice) value = octave.amplitude * random.next();
    const auto at = [&](int row, int column) { return lattice[std::size_t(row * octave.columns + column)]; };
    for (int y = 0; y < kFieldGrainSize; ++y) {
        const LatticeStep row = latticeStep(y, octave.rows);
        for (int x = 0; x < kFieldGrainSize; ++x) {
            const LatticeStep column = latticeStep(x, octave.columns);
            const float sx = column.weight, sy = row.weight;
            buffer[std::size_t(y * kFieldGrainSize + x)] +=
                (1 - sy) * ((1 - sx) * at(row.first, column.first) + sx * at(row.first, column.second)) +
                sy * ((1 - sx) * at(row.second, column.first) + sx * at(row.second, column.second));
        }
    }
}

uchar channel(float value, int base) { return uchar(std::clamp(int(std::trunc(value)) + base, 0, 255)); }

}  // namespace

QImage fieldGrainImage(std::string_view name) {
    const GrainRecipe recipe = recipeOf(name);
    FieldGrainRandom random{recipe.seed};
    std::vector<float> buffer(std::size_t(kFieldGrainSize * kFieldGrainSize), 0.0f);
    for (const Octave& octave : recipe.octaves) addOctave(buffer, octave, random);

    QImage image(kFieldGrainSize, kFieldGrainSize, QImage::Format_RGBA8888);
    if (image.isNull()) return image;
    for (int y = 0; y < kFieldGrainSize; ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < kFieldGrainSize; ++x, pixel += 4) {
            const float h = buffer[std::size_t(y * kFieldGrainSize + x)] + 5 * random.next();
            pixel[0] = channel(h, 239);
            pixel[1] = channel(1.12f * h, 237);
            pixel[2] = channel(1.24f * h, 234);
            pixel[3] = 255;
        }
    }
    return image;
}

std::shared_ptr<const scene::SceneTexture> FieldRig::grain(std::string_view name) {
    if (const auto cached = textureCache_.find(name); cached != textureCache_.end()) return cached->second;
    QImage image = fieldGrainImage(name);
    if (image.isNull()) return nullptr;
    auto texture = std::make_shared<const scene::SceneTexture>(scene::SceneTexture{std::move(image), true});
    textureCache_.emplace(std::string(name), texture);
    return texture;
}

}  // namespace varnholt
