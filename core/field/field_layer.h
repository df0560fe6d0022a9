#pragma once
// One surface of the 3D field: a label of the mask, one of the ten atlas parts of the
// L5–S1 region, the intensity iso-surface, the lofted surface between the doctor's
// contours, or the ribbons along those contours; with its Russian name, Latin name,
// colour and procedural texture. Layers order by kind (in the order of the cases), then
// by label or part id, so a set of layers is always walked in one order.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "field/field_color.h"

namespace varnholt {

struct FieldLayer {
    enum class Kind { mask, atlas, signal, bridge, outlines };

    Kind kind = Kind::signal;
    std::uint8_t label = 0;  ///< mask only
    std::string part;        ///< atlas only: the part id

    static FieldLayer mask(std::uint8_t label) { return {Kind::mask, label, {}}; }
    static FieldLayer atlas(std::string part) { return {Kind::atlas, 0, std::move(part)}; }
    static FieldLayer signal() { return {Kind::signal, 0, {}}; }
    static FieldLayer bridge() { return {Kind::bridge, 0, {}}; }
    static FieldLayer outlines() { return {Kind::outlines, 0, {}}; }

    bool isMask() const { return kind == Kind::mask; }
    bool isAtlas() const { return kind == Kind::atlas; }
    /// One of the two muscle parts of the atlas (psoas, piriformis), whose surfaces are
    /// refined and textured as muscle.
    bool isMuscle() const { return isAtlas() && (part == "psoas" || part == "piriformis"); }

    /// "Метка N", the part's name ("L5–S1 · Диск"; the id itself for an unknown part),
    /// "Изоповерхность", "Между контурами" or "Исходные контуры".
    std::string name() const;
    /// The Latin name of a known atlas part; nothing for every other layer.
    std::optional<std::string> latin() const;
    /// The layer's own colour (opacity 1); the system orange for the outlines.
    FieldColor tint() const;
    /// "field_bone", "field_disc" or "field_muscle" for the textured atlas parts; nothing
    /// for the vessels and every layer that is not an atlas part.
    std::optional<std::string_view> textureName() const;

    /// The atlas meshes joined into each composite part (pelvis, psoas, piriformis,
    /// arteries, veins); any other part id stands for the one mesh of that id.
    static const std::map<std::string, std::vector<std::string>>& groups();
    /// The ten part ids in loading order: FJ3165, FJ3216, FJ3168, FJ3217, FJ3393, pelvis,
    /// psoas, piriformis, arteries, veins.
    static const std::vector<std::string>& anatomicParts();
    /// The ten atlas layers of those parts.
    static const std::set<FieldLayer>& anatomicSet();

    friend bool operator==(const FieldLayer&, const FieldLayer&) = default;
    friend auto operator<=>(const FieldLayer&, const FieldLayer&) = default;
};

}  // namespace varnholt
