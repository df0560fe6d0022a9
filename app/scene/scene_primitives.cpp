#include "scene/scene_primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace varnholt::scene {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
    std::vector<QVector3D> positions;
    std::vector<QVector3D> normals;
    std::vector<QVector2D> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(const QVector3D& position, const QVector3D& normal, const QVector2D& uv) {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return std::uint32_t(positions.size() - 1);
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    std::shared_ptr<const SceneMesh> finish(std::string name) {
        return std::make_shared<const SceneMesh>(std::move(name), std::move(positions), std::move(normals),
                                                 std::move(uvs), std::move(indices));
    }
};

}  // namespace

std::shared_ptr<const SceneMesh> makeSphere(std::string name, float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder builder;
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = kPi * float(ring) / float(rings);
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2 * kPi * float(segment) / float(segments);
            const QVector3D normal(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                   -std::sin(polar) * std::sin(azimuth));
            builder.vertex(normal * radius, normal,
                           QVector2D(float(segment) / float(segments), float(ring) / float(rings)));
        }
    }
    const auto at = [&](int ring, int segment) { return std::uint32_t(ring * (segments + 1) + segment); };
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment)
            builder.quad(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1), at(ring, segment + 1));
    return builder.finish(std::move(name));
}

std::shared_ptr<const SceneMesh> makeBox(std::string name, float width, float height, float depth) {
    const QVector3D half(width / 2, height / 2, depth / 2);
    Builder builder;
    // Each face: its normal and two axes spanning it, so that u × v = normal.
    const QVector3D faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const QVector3D& normal = face[0];
        const QVector3D& u = face[1];
        const QVector3D& v = face[2];
        std::uint32_t corner[4];
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const QVector3D point = (normal + u * signs[i][0] + v * signs[i][1]) * half;
            corner[i] = builder.vertex(point, normal, QVector2D((signs[i][0] + 1) / 2, (signs[i][1] + 1) / 2));
        }
        builder.quad(corner[0], corner[1], corner[2], corner[3]);
    }
    return builder.finish(std::move(name));
}

std::shared_ptr<const SceneMesh> makeCylinder(std::string name, float height, float radius, int segments) {
    segments = std::max(segments, 3);
    Builder builder;
    const float top = height / 2;
    for (int segment = 0; segment <= segments; ++segment) {  // the side
        const float azimuth = 2 * kPi * float(segment) / float(segments);
        const QVector3D normal(std::cos(azimuth), 0, -std::sin(azimuth));
        const float u = float(segment) / float(segments);
        builder.vertex(normal * radius + QVector3D(0, -top, 0), normal, QVector2D(u, 1));
        builder.vertex(normal * radius + QVector3D(0, top, 0), normal, QVector2D(u, 0));
    }
    for (int segment = 0; segment < segments; ++segment) {
        const std::uint32_t base = std::uint32_t(2 * segment);
        builder.quad(base, base + 2, base + 3, base + 1);
    }
    for (const float side : {1.0f, -1.0f}) {  // the caps
        const QVector3D normal(0, side, 0);
        const std::uint32_t centre = builder.vertex(QVector3D(0, side * top, 0), normal, QVector2D(0.5f, 0.5f));
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2 * kPi * float(segment) / float(segments);
            const float x = std::cos(azimuth);
            const float z = -std::sin(azimuth);
            builder.vertex(QVector3D(x * radius, side * top, z * radius), normal, QVector2D((x + 1) / 2, (z + 1) / 2));
        }
        for (int segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = centre + 1 + std::uint32_t(segment);
            if (side > 0)
                builder.indices.insert(builder.indices.end(), {centre, a, a + 1});
            else
                builder.indices.insert(builder.indices.end(), {centre, a + 1, a});
        }
    }
    return builder.finish(std::move(name));
}

}  // namespace varnholt::scene
