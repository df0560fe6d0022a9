#pragma once
// The body surface the pain maps are drawn on: the atlas's skin mesh "FJ2810", checked to
// be exactly the mesh the pain records refer to, the marks of a record placed on it, and
// grey pictures of it from three sides with the projection that puts a mark on them.
// Pure computation on immutable values; the caller reads the atlas files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_point.h"
#include "pain/pain_history.h"
#include "support/enum_labels.h"

namespace varnholt {

class PainAtlas {
public:
    /// How a mark's place was confirmed.
    enum class Binding {
        reconstructed,  ///< the recorded position was reproduced from its triangle on the surface
        recorded,       ///< on a known context layer that is not held here: the record's position
    };

    struct Mark {
        AtlasPoint xyz{};  ///< atlas coordinates, mm: always the recorded position
        Binding binding = Binding::reconstructed;

        friend bool operator==(const Mark&, const Mark&) = default;
    };

    /// The three pictures, in the order of the picker; labels in EnumLabels below.
    enum class Viewpoint { front, back, profile };

    struct Projection {
        static constexpr int kWidth = 448;
        static constexpr int kHeight = 1024;

        Viewpoint view = Viewpoint::front;
        int width = kWidth;
        int height = kHeight;
        std::vector<std::uint8_t> pixels;  ///< grey levels, row-major, row 0 at the top
        AtlasPoint center{};               ///< the atlas point at the picture's centre
        float scale = 0;                   ///< picture pixels per mm

        /// The mark in the picture's unit square, x to the right, y downwards; not clamped
        /// (a mark off the picture lies outside 0…1). Depth is ignored.
        std::array<float, 2> unitPoint(const Mark& mark) const;

        friend bool operator==(const Projection&, const Projection&) = default;
    };

    /// Checks the catalogue's body surface and reads it from the whole vertex file `data`.
    /// Throws AtlasError when the surface is not the expected one, its bounds are not two
    /// finite corners or span no height; errors of the geometry reader pass through.
    PainAtlas(const AnatomyAtlas& catalog, std::span<const std::byte> data);

    const AnatomyGeometry& surface() const { return surface_; }
    const AtlasPoint& lower() const { return lower_; }
    const AtlasPoint& upper() const { return upper_; }

    /// One entry per point of the frame's drawing, in point order; none where the point
    /// cannot be placed. Empty when the frame has no drawing.
    std::vector<std::optional<Mark>> marks(const PainHistory::Frame& frame) const;

    /// The 448 × 1024 grey picture of the surface from `view`. Polls `stop` before every
    /// 4 096th triangle and throws Cancelled once it is requested.
    Projection render(Viewpoint view, const std::stop_token& stop) const;

private:
    /// A vector of the atlas in the viewpoint's frame: (u, w, d) with u along the
    /// picture's columns, w down its rows and d towards the viewer.
    static constexpr AtlasPoint camera(Viewpoint view, const AtlasPoint& v) {
        switch (view) {
            case Viewpoint::front:
                return {v[0], -v[2], -v[1]};
            case Viewpoint::back:
                return {-v[0], -v[2], v[1]};
            case Viewpoint::profile:
                return {-v[1], -v[2], -v[0]};
        }
        return v;
    }

    std::optional<Mark> pointMark(const PainHistory::Snapshot& snapshot, const PainHistory::Point& point) const;

    AnatomyGeometry surface_;
    AtlasPoint lower_{};
    AtlasPoint upper_{};
};

template <>
struct EnumLabels<PainAtlas::Viewpoint> {
    static constexpr std::array<std::pair<PainAtlas::Viewpoint, std::string_view>, 3> kCases{{
        {PainAtlas::Viewpoint::front, "Спереди"},
        {PainAtlas::Viewpoint::back, "Сзади"},
        {PainAtlas::Viewpoint::profile, "Сбоку"},
    }};
};

}  // namespace varnholt
