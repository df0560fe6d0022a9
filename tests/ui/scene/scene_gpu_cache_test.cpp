// The GPU copies of meshes and textures: one per shared mesh or texture however many
// entities draw it, kept while any entity of the scene (a disabled one too) holds it, and
// released once none does.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include "scene/scene_gpu_cache.h"
#include "scene/scene_primitives.h"

namespace varnholt::scene {
namespace {

class SceneGpuCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        context.setFormat(format);
        ASSERT_TRUE(context.create());
        surface.setFormat(context.format());
        surface.create();
        ASSERT_TRUE(context.makeCurrent(&surface));
    }
    void TearDown() override {
        cache.reset();  // its GL objects go while the context is current
        context.doneCurrent();
    }

    Entity& add(Entity& parent, std::shared_ptr<const SceneMesh> mesh, SceneMaterial material) {
        Entity& entity = parent.addChild(std::make_unique<Entity>());
        entity.setModel(Model{std::move(mesh), std::move(material)});
        cache->mesh(entity.model()->mesh);
        if (const auto* unlit = std::get_if<UnlitMaterial>(&entity.model()->material); unlit && unlit->texture)
            cache->texture(unlit->texture);
        return entity;
    }

    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<SceneGpuCache> cache = std::make_unique<SceneGpuCache>();
};

TEST_F(SceneGpuCacheTest, OneCopyPerSharedMeshAndTexture) {
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    const auto texture = std::make_shared<const SceneTexture>(SceneTexture{image, true});
    const auto ball = makeSphere("ball", 1);
    Entity root;
    add(root, ball, UnlitMaterial{{1, 1, 1}, texture});
    add(root, ball, UnlitMaterial{{1, 1, 1}, texture});
    add(root, makeSphere("ball", 1), LambertMaterial{});  // equal, but another mesh
    EXPECT_EQ(cache->meshCount(), 2u);
    EXPECT_EQ(cache->textureCount(), 1u);
    EXPECT_EQ(&cache->mesh(ball), &cache->mesh(ball));
    EXPECT_EQ(cache->mesh(ball).indexCount, int(ball->indices().size()));
    EXPECT_EQ(cache->texture(std::make_shared<const SceneTexture>()), nullptr);  // no image: nothing to draw
}

TEST_F(SceneGpuCacheTest, CopiesGoWhenTheSceneNoLongerHoldsTheirSource) {
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    auto root = std::make_unique<Entity>();
    Entity& kept = add(*root, makeBox("kept", 1, 1, 1), LambertMaterial{});
    Entity& hidden = add(*root, makeBox("hidden", 1, 1, 1), LambertMaterial{});
    Entity& removed = add(*root, makeBox("removed", 1, 1, 1),
                          UnlitMaterial{{1, 1, 1}, std::make_shared<const SceneTexture>(SceneTexture{image, true})});
    hidden.setEnabled(false);
    std::shared_ptr<const SceneMesh> stillHeld = removed.model()->mesh;  // alive outside the scene
    root->removeChild(removed);

    cache->keepOnlyUsedBy(root.get());
    EXPECT_EQ(cache->meshCount(), 2u);  // the disabled entity keeps its copy
    EXPECT_EQ(cache->textureCount(), 0u);

    kept.setModel(std::nullopt);
    cache->keepOnlyUsedBy(root.get());
    EXPECT_EQ(cache->meshCount(), 1u);

    cache->keepOnlyUsedBy(nullptr);
    EXPECT_EQ(cache->meshCount(), 0u);
}

}  // namespace
}  // namespace varnholt::scene
