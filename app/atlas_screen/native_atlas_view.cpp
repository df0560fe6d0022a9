#include "atlas_screen/native_atlas_view.h"

#include <QVBoxLayout>

#include "atlas/atlas_error.h"
#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_camera_pose.h"
#include "atlas_screen/atlas_scene_mesh.h"
#include "scene/orbit_control.h"
#include "scene/scene_view.h"

namespace varnholt {

namespace {

const QColor kBackground = QColor::fromRgbF(0.02f, 0.04f, 0.05f);
const QVector3D kMeshColour(0.79f, 0.74f, 0.62f);
const QVector3D kSelectedColour(0.22f, 0.8f, 0.66f);
constexpr int kSamples = 4;
const scene::PerspectiveCamera kCamera{40, 0.001f, 20};
/// SceneKit's nominal scale (scene_light_units.h): 1000 lights a facing surface fully.
const scene::OmniLight kLight{1100, 0};
const scene::AmbientLight kAmbient{180};

std::unique_ptr<scene::Entity> lightAt(const char* name, scene::SceneLight light, const QVector3D& at) {
    auto entity = std::make_unique<scene::Entity>(name);
    entity->setLight(std::move(light));
    entity->transform().translation = at;
    return entity;
}

}  // namespace

NativeAtlasView::NativeAtlasView(AtlasWorkspace& atlas, std::optional<std::filesystem::path> reportPath,
                                 QWidget* parent)
    : QWidget(parent),
      atlas_(atlas),
      reportPath_(std::move(reportPath)),
      view_(new scene::SceneView(this)),
      orbit_(new scene::OrbitControl(*view_)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setSamples(kSamples);
    view_->setClearColor(kBackground);

    // Queued: a selection that also switches the region emits twice, and the first call
    // already sees the final key, so the second builds nothing.
    connect(&atlas_, &AtlasWorkspace::regionChanged, this, &NativeAtlasView::refresh, Qt::QueuedConnection);
    connect(&atlas_, &AtlasWorkspace::projectionChanged, this, &NativeAtlasView::refresh, Qt::QueuedConnection);
    connect(&atlas_, &AtlasWorkspace::selectedIDChanged, this, &NativeAtlasView::refresh, Qt::QueuedConnection);
    connect(view_, &scene::SceneView::tapped, this, &NativeAtlasView::tap);
}

void NativeAtlasView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first scene is built once the view is laid out, so that its report gives the
    // frame the scene is shown in.
    refresh();
}

NativeAtlasView::~NativeAtlasView() = default;

void NativeAtlasView::refresh() {
    std::string key = atlas_.sceneKey();
    if (key == key_) return;
    key_ = std::move(key);
    rebuild();
}

void NativeAtlasView::rebuild() {
    auto content = std::make_unique<scene::Entity>("atlasScene");
    std::int64_t vertices = 0;
    for (const AnatomyMesh* mesh : atlas_.visible()) {
        vertices += mesh->vertexCount;
        std::shared_ptr<const scene::SceneMesh> shown = sceneMesh(*mesh);
        if (!shown) {
            // Without the vertex file every mesh fails, and the loading error already says why.
            if (atlas_.hasVertexFile())
                atlas_.setError(QStringLiteral("Повреждена геометрия ") + QString::fromStdString(mesh->id));
            continue;
        }
        auto node = std::make_unique<scene::Entity>(mesh->id);
        const bool selected = mesh->id == atlas_.selectedID();
        node->setModel(
            scene::Model{std::move(shown), scene::LambertMaterial{selected ? kSelectedColour : kMeshColour}});
        content->addChild(std::move(node));
    }

    const QVector3D center = atlas_.center();
    const float extent = atlas_.extent();
    const scene::Transform pose = atlasCameraPose(atlas_.projection(), center, extent);
    auto camera = std::make_unique<scene::Entity>(kAtlasCameraName);
    camera->setCamera(kCamera);
    camera->setTransform(pose);
    content->addChild(std::move(camera));
    // The light is an entity of its own: it stays where the camera started when the user
    // turns the camera.
    content->addChild(lightAt(kAtlasLightName, kLight, pose.translation));
    content->addChild(lightAt(kAtlasAmbientName, kAmbient, {}));

    if (reportPath_)
        writeAtlasSceneReport(*reportPath_, AtlasSceneReport{
                                                .meshes = std::int64_t(content->childrenWithGeometry()),
                                                .vertices = vertices,
                                                .center = center,
                                                .extent = extent,
                                                .camera = pose.translation,
                                                .frame = size(),
                                                .error = atlas_.error().value_or(QString()),
                                            });
    view_->setContent(std::move(content));
    // Turning starts again from the new pose, round the new centre.
    orbit_->reset(center);
}

std::shared_ptr<const scene::SceneMesh> NativeAtlasView::sceneMesh(const AnatomyMesh& mesh) {
    if (const auto kept = meshes_.find(mesh.id); kept != meshes_.end()) return kept->second;
    try {
        std::shared_ptr<const scene::SceneMesh> made = atlasSceneMesh(mesh.id, atlas_.geometry(mesh));
        meshes_.emplace(mesh.id, made);
        return made;
    } catch (const AtlasError&) {
        return nullptr;
    } catch (const scene::SceneMeshError&) {
        return nullptr;
    }
}

void NativeAtlasView::tap(QPointF viewPoint) {
    const std::optional<scene::PickHit> hit = view_->pickAt(viewPoint, scene::PickTarget::meshes);
    if (!hit || hit->entity->name().empty()) return;
    // A copy: the selection may rebuild the scene, and with it the hit entity.
    const std::string name = hit->entity->name();
    atlas_.select(name);
}

}  // namespace varnholt
