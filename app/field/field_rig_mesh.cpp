// The scene mesh of a displayed part: positions in metres, the part's normals and
// triangles, and for the textured atlas parts texture coordinates taken from the vertex
// carried back through the pose, so that the grain stays on the anatomy however the pose
// moves it.
#include <QVector2D>
#include <cmath>

#include "field/field_rig.h"
#include "field/field_scene_values.h"

namespace varnholt {

namespace {

/// Whether the displayed part is the atlas part exactly as loaded: not cut, and shown in
/// the atlas scope or with neither a registration nor a manual pose.
bool showsAtlasAsLoaded(const FieldLayer& layer, const FieldSettings& settings) {
    return layer.isAtlas() && !settings.cut &&
           (settings.scope == FieldMode::atlas || (!settings.registration && settings.pose.isIdentity()));
}

/// The texture coordinate of a point of the anatomy in the pose's own frame (millimetres).
QVector2D grainCoordinate(FieldVector l, std::string_view texture, const FieldLayer& layer) {
    if (texture == "field_muscle") {
        const float ax = std::abs(l.x);
        if (layer == FieldLayer::atlas("piriformis"))
            return {(ax - 0.34f * l.y) / 67, (l.y + 0.42f * ax + 0.14f * l.z) * 0.03125f};
        return {(l.y - 0.18f * ax) / 68, (ax + 0.16f * l.y + 0.34f * l.z) / 34};
    }
    return {(l.x - 0.53f * l.z) / 48, (l.y + 0.24f * l.z) / 48};
}

std::vector<QVector2D> grainCoordinates(const FieldPart& part, std::string_view texture, const FieldLayer& layer,
                                        const FieldSettings& settings) {
    const FieldPose pose = settings.scope == FieldMode::atlas ? FieldPose::identity() : settings.pose;
    const FieldQuaternion q = pose.rotation();
    const FieldQuaternion inverse = q.inverse();
    const FieldVector shift{float(pose.x), float(pose.y), float(pose.z)};
    const float scale = float(pose.scale);
    std::vector<QVector2D> coordinates;
    coordinates.reserve(part.vertices.size());
    for (const FieldVector& vertex : part.vertices) {
        const FieldVector moved = vertex - shift;
        const FieldQuaternion back = inverse * FieldQuaternion{moved.x, moved.y, moved.z, 0} * q;
        coordinates.push_back(grainCoordinate(FieldVector{back.x, back.y, back.z} / scale, texture, layer));
    }
    return coordinates;
}

}  // namespace

std::shared_ptr<const scene::SceneMesh> FieldRig::resource(const FieldPart& part, const FieldLayer& layer,
                                                           const FieldSettings& settings) {
    const bool reusable = showsAtlasAsLoaded(layer, settings);
    if (reusable)
        if (const auto stored = referenceMeshes_.find(layer); stored != referenceMeshes_.end()) return stored->second;

    std::vector<QVector3D> positions, normals;
    positions.reserve(part.vertices.size());
    normals.reserve(part.normals.size());
    for (const FieldVector& vertex : part.vertices) positions.push_back(scenePoint(vertex));
    for (const FieldVector& normal : part.normals) normals.push_back(sceneDirection(normal));
    std::vector<QVector2D> coordinates;
    if (const auto texture = layer.textureName()) coordinates = grainCoordinates(part, *texture, layer, settings);

    auto mesh = std::make_shared<const scene::SceneMesh>(layer.name(), std::move(positions), std::move(normals),
                                                         std::move(coordinates), part.indices);
    ++generatedMeshes_;
    if (reusable) referenceMeshes_.emplace(layer, mesh);
    return mesh;
}

}  // namespace varnholt
