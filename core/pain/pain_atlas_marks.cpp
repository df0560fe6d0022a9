// Where a pain record's points go on the body surface: each anchor is either confirmed on
// the surface (its triangle and weights reproduce the recorded position) or lies on a
// context layer known by its digest; anything else is not drawn.
#include <cfloat>
#include <cmath>
#include <map>
#include <string>

#include "anatomy_atlas_constants.h"
#include "pain/pain_atlas.h"
#include "pain/pain_atlas_surface.h"

namespace varnholt {

namespace {

constexpr std::string_view kSurfaceAnchor = "surface_triangle";
constexpr std::string_view kContextAnchor = "context_triangle";
constexpr std::string_view kFemaleModel = "female";
/// The largest difference between a recorded and a reconstructed coordinate, mm.
constexpr double kReconstructionTolerance = 0.001;
constexpr double kWeightSumTolerance = 0.000001;

// The text is only viewed, not owned, so the constant table behind it has to outlive the map.
// `triangles` is the exclusive upper limit for an anchor's triangle number.
struct ContextLayer {
    std::string_view system;
    std::int64_t triangles = 0;
};

/// The known context layers by digest, built once.
const std::map<std::string_view, ContextLayer, std::less<>>& contextLayers() {
    // A function-local static is initialised once even when several threads arrive together, and
    // is only read afterwards. If a digest occurred twice, emplace would keep the first entry.
    static const std::map<std::string_view, ContextLayer, std::less<>> layers = [] {
        std::map<std::string_view, ContextLayer, std::less<>> table;
        for (const AtlasContextLayer& layer : kAtlasContextLayers)
            table.emplace(layer.sha256, ContextLayer{layer.system, layer.triangles});
        return table;
    }();
    return layers;
}

bool acceptedSurfaceDigest(std::string_view digest) {
    return digest == kAtlasSurfaceSHA256 || digest == kAtlasSurfaceSecondSHA256;
}

/// Three weights within 0…1 that add up to 1.
bool validWeights(const std::vector<double>& weights) {
    if (weights.size() != 3) return false;
    // The negated test also refuses NaN, for which both comparisons are false.
    for (const double weight : weights)
        if (!(weight >= 0.0 && weight <= 1.0)) return false;
    return std::fabs(0.0 + weights[0] + weights[1] + weights[2] - 1.0) <= kWeightSumTolerance;
}

/// The recorded position in single precision; none unless it is three finite numbers a
/// float can hold.
std::optional<AtlasPoint> singlePosition(const std::vector<double>& position) {
    if (position.size() != 3) return std::nullopt;
    AtlasPoint point{};
    for (int axis = 0; axis < 3; ++axis) {
        // Beyond the largest float the conversion is undefined; such a point lies outside
        // every box anyway.
        if (!(std::fabs(position[axis]) <= static_cast<double>(FLT_MAX))) return std::nullopt;
        // The box test and the finished mark use this rounded value, while onSurface compares the
        // original doubles.
        point[axis] = static_cast<float>(position[axis]);
    }
    return point;
}

// The box is closed: a point exactly on a face counts as inside.
bool insideBox(const AtlasPoint& p, const AtlasPoint& lower, const AtlasPoint& upper) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(lower[axis] <= p[axis] && p[axis] <= upper[axis])) return false;
    return true;
}

// The digest selects the layer, then the mesh name, the version (which ends in the digest's first
// 16 characters) and the triangle number must all agree with it. The position is not checked
// against any triangle, which is why such a mark is bound as `recorded`. A negative triangle would
// pass here, so pointMark refuses it first.
bool onContextLayer(const PainHistory::Anchor& anchor) {
    const auto layer = contextLayers().find(anchor.meshSha256);
    if (layer == contextLayers().end()) return false;
    return anchor.meshId == std::string(kPainContextMeshPrefix) + std::string(layer->second.system) &&
           anchor.modelVersion == std::string(kPainContextVersionPrefix) + anchor.meshSha256.substr(0, 16) &&
           anchor.triangle < layer->second.triangles;
}

// Indexes the weights and the position without checking their sizes, so it may run only after
// pointMark has found three of each.
bool onSurface(const PainHistory::Snapshot& snapshot, const PainHistory::Anchor& anchor,
               const AnatomyGeometry& surface) {
    if (snapshot.structureId != kPainSurfaceStructureID || anchor.meshId != kPainSurfaceMeshID ||
        anchor.modelVersion != kPainSurfaceModelVersion || !acceptedSurfaceDigest(anchor.meshSha256))
        return false;
    const auto triangle = static_cast<std::uint64_t>(anchor.triangle);
    // With 12 indices there are 4 triangles: number 3 reads entries 9, 10 and 11, number 4 is
    // refused.
    if (triangle >= surface.indices.size() / 3) return false;
    const AtlasPoint& p0 = surface.positions[surface.indices[3 * triangle]];
    const AtlasPoint& p1 = surface.positions[surface.indices[3 * triangle + 1]];
    const AtlasPoint& p2 = surface.positions[surface.indices[3 * triangle + 2]];
    const std::vector<double>& b = anchor.barycentric;
    for (int axis = 0; axis < 3; ++axis) {
        // Corners at 10, 20 and 30 on an axis with weights 0.5, 0.25 and 0.25 give 17.5. A
        // recorded 17.5005 is accepted, 17.502 is not. Each axis is judged separately, not the
        // distance in space.
        const double reconstructed =
            ((0.0 + b[0] * static_cast<double>(p0[axis])) + b[1] * static_cast<double>(p1[axis])) +
            b[2] * static_cast<double>(p2[axis]);
        if (!(std::fabs(anchor.position[axis] - reconstructed) <= kReconstructionTolerance)) return false;
    }
    return true;
}

}  // namespace

// The checks shared by both anchor kinds come first because onContextLayer and onSurface rely on
// them. Any failure gives none, and the mark carries the recorded position, not the recomputed
// one.
std::optional<PainAtlas::Mark> PainAtlas::pointMark(const PainHistory::Snapshot& snapshot,
                                                    const PainHistory::Point& point) const {
    if (!point.anchor) return std::nullopt;
    const PainHistory::Anchor& anchor = *point.anchor;
    if (anchor.coordinateSpace != kPainCoordinateSpace) return std::nullopt;
    if (anchor.triangle < 0) return std::nullopt;
    if (!validWeights(anchor.barycentric)) return std::nullopt;
    const std::optional<AtlasPoint> p = singlePosition(anchor.position);
    if (!p || !insideBox(*p, lower_, upper_)) return std::nullopt;
    if (anchor.kind == kContextAnchor)
        return onContextLayer(anchor) ? std::optional(Mark{*p, Binding::recorded}) : std::nullopt;
    if (anchor.kind == kSurfaceAnchor)
        return onSurface(snapshot, anchor, surface_) ? std::optional(Mark{*p, Binding::reconstructed}) : std::nullopt;
    return std::nullopt;
}

std::vector<std::optional<PainAtlas::Mark>> PainAtlas::marks(const PainHistory::Frame& frame) const {
    const PainHistory::Snapshot& snapshot = frame.snapshot;
    if (!snapshot.geometry) return {};
    const std::vector<PainHistory::Point>& points = snapshot.geometry->points;
    // The structure needs only the family prefix here, since context anchors have no stricter
    // test; onSurface demands the exact structure. A missing pose or model frame is accepted, a
    // differing frame is not.
    const bool otherModel = !snapshot.structureId || !snapshot.structureId->starts_with(kPainModelFamilyPrefix) ||
                            frame.details.atlasModel == kFemaleModel ||
                            (snapshot.visualPose && snapshot.visualPose->modelFrame &&
                             *snapshot.visualPose->modelFrame != kPainCoordinateSpace);
    // Every entry starts as none, so a refused point keeps its slot and later marks still match
    // their points by index.
    std::vector<std::optional<Mark>> marks(points.size());
    if (otherModel) return marks;
    for (std::size_t at = 0; at < points.size(); ++at) marks[at] = pointMark(snapshot, points[at]);
    return marks;
}

}  // namespace varnholt
