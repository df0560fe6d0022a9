// The doctor's contour in the field: a translucent orange fill over its triangles and an
// opaque orange border, a flat ribbon 0.32 mm wide along every edge in the contour's
// plane. On the section plane itself it is lifted 0.08 mm off the plane so that the image
// does not hide it.
#include "field/field_rig.h"
#include "field/field_scene_values.h"

namespace varnholt {

namespace {

constexpr float kFillOpacity = 0.22f;
constexpr float kSectionLift = 0.00008f;      // metres
constexpr float kBorderHalfWidth = 0.00016f;  // metres
constexpr float kShortestBorderSide = 1e-8f;  // |n × edge| below which an edge is skipped

/// A patient point in scene metres about the field centre.
QVector3D sceneOf(const DICOMVector& p, const DICOMVector& c) {
    return {float((c.x - p.x) * 0.001), float((p.z - c.z) * 0.001), float((p.y - c.y) * 0.001)};
}

/// The ribbon along every edge from point i to point i + 1 (the last back to the first),
/// two triangles per edge; nothing for an edge that has no direction across the normal.
std::unique_ptr<scene::Entity> border(const std::vector<QVector3D>& points, const QVector3D& n) {
    std::vector<QVector3D> positions;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QVector3D& from = points[i];
        const QVector3D& to = points[(i + 1) % points.size()];
        QVector3D side = QVector3D::crossProduct(n, to - from);
        if (!(side.length() > kShortestBorderSide)) continue;
        side = side.normalized() * kBorderHalfWidth;
        const auto b = std::uint32_t(positions.size());
        positions.insert(positions.end(), {from - side, from + side, to + side, to - side});
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    if (indices.empty()) return nullptr;
    // The ribbon lies in the contour's plane; its normal is the plane's (the unlit
    // material does not read it).
    std::vector<QVector3D> normals(positions.size(), n);
    auto mesh = std::make_shared<const scene::SceneMesh>("Граница контура", std::move(positions), std::move(normals),
                                                         std::vector<QVector2D>{}, std::move(indices));
    auto entity = std::make_unique<scene::Entity>("Граница контура");
    entity->setModel(scene::Model{std::move(mesh), systemOrangeMaterial()});
    return entity;
}

}  // namespace

void FieldRig::addContour(const MRIFinding& finding, const FieldSettings& settings, scene::Entity& parent) {
    const QVector3D n = sceneDirection(fieldBasis(finding).columns[2]);
    const bool onSection = settings.slice && settings.findingSection && settings.depth == 0;
    const QVector3D lift = onSection ? n * kSectionLift : QVector3D();
    std::vector<QVector3D> points;
    points.reserve(finding.points.size());
    for (const DICOMVector& point : finding.points) points.push_back(sceneOf(point, settings.center) + lift);

    auto fillMesh = std::make_shared<const scene::SceneMesh>("Ручной контур · МРТ", points,
                                                             std::vector<QVector3D>(points.size(), n),
                                                             std::vector<QVector2D>{}, finding.triangles);
    auto fill = std::make_unique<scene::Entity>("Ручная разметка на одном срезе");
    fill->setModel(scene::Model{std::move(fillMesh), systemOrangeMaterial(kFillOpacity)});
    if (auto ribbon = border(points, n)) fill->addChild(std::move(ribbon));
    parent.addChild(std::move(fill));
}

}  // namespace varnholt
