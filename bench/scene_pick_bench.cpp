// The cost of one click in the operative field: a ray from the field's camera (42°
// vertical, at (0, 0, 0.56), 1280 × 800) through a point of the view, picked against the
// triangles of the shipped anatomy (tools/operative-mesh, in the built resource bundle)
// and, as the field itself does, against the collision sphere of the target marker. The
// click points sweep a grid over the view, so hits and misses both count.
#include <QString>

#include <benchmark/benchmark.h>

#include "platform/resource_bundle.h"
#include "scene/native_field_asset.h"
#include "scene/scene_picking.h"
#include "scene/scene_primitives.h"

using namespace varnholt;
using namespace varnholt::scene;

namespace {

constexpr int kGrid = 32;
const QSizeF kView(1280, 800);

struct Field {
    Entity root{"fieldRoot"};
    Entity camera{"previewCamera"};

    Field() {
        root.addChild(NativeFieldAsset::load(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR))));
        Entity& marker = root.addChild(std::make_unique<Entity>("trainingTarget"));
        marker.setModel(Model{makeSphere("trainingTarget", 0.003f), UnlitMaterial{}});
        marker.setCollision(CollisionSphere{0.012f});
        marker.transform().translation = {-0.018f, 0.022f, 0.026f};
        camera.setCamera(PerspectiveCamera{42, 0.01f, 10});
        camera.transform().translation = {0, 0, 0.56f};
        camera.transform().rotation = lookAtRotation({0, 0, 0.56f}, {0, 0, 0}, {0, 1, 0});
    }

    Ray click(int index) const {
        const double x = (index % kGrid + 0.5) / kGrid * kView.width();
        const double y = (index / kGrid % kGrid + 0.5) / kGrid * kView.height();
        return viewRay(camera.worldMatrix(), *camera.camera(), kView, {x, y});
    }
};

void pickAtClicks(benchmark::State& state, PickTarget target) {
    const Field field;
    int index = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto hit = pick(field.root, field.click(index++), target);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_PickAnatomyTriangles(benchmark::State& state) { pickAtClicks(state, PickTarget::meshes); }
void BM_PickCollisionSpheres(benchmark::State& state) { pickAtClicks(state, PickTarget::collisionShapes); }

}  // namespace

BENCHMARK(BM_PickAnatomyTriangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickCollisionSpheres)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
