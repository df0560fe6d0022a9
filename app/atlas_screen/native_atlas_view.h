#pragma once
// The atlas's 3D scene: one node per visible mesh of the workspace, named by its id, the
// selected one in the highlight colour, the camera at the chosen direction's pose framed on
// the meshes, an omni light where the camera starts and an ambient light. The scene is
// rebuilt only when the workspace's scene key changes (the meshes shown, the selection or
// the direction), after the change that caused it has run to its end, so a selection that
// also switches the region rebuilds once. A tap on a mesh selects it; a tap on the
// background does nothing; a left drag turns the camera round the framing centre, the
// wheel moves it nearer or farther, a right drag pans (each rebuild puts the camera back
// to its direction's pose). With a report path, every rebuild writes its report there.
#include <QPointF>
#include <QVector3D>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "atlas_screen/atlas_scene_report.h"

namespace varnholt {

class AtlasWorkspace;
struct AnatomyMesh;

namespace scene {
class Entity;
class OrbitControl;
class SceneMesh;
class SceneView;
}  // namespace scene

/// The names of the scene's camera and lights (the meshes are named by their ids).
inline constexpr char kAtlasCameraName[] = "atlasCamera";
inline constexpr char kAtlasLightName[] = "atlasLight";
inline constexpr char kAtlasAmbientName[] = "atlasAmbient";

class NativeAtlasView final : public QWidget {
    Q_OBJECT

public:
    /// Builds the scene when first shown. `atlas` must outlive the view; `reportPath` is where each
    /// rebuild writes its AtlasSceneReport (nothing: no report).
    NativeAtlasView(AtlasWorkspace& atlas, std::optional<std::filesystem::path> reportPath, QWidget* parent = nullptr);
    ~NativeAtlasView() override;

    /// Rebuilds the scene when the workspace's scene key differs from the one last built.
    /// The workspace's changes of region, direction and selection call it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    /// The mesh's scene copy, made on first use; null when its geometry cannot be read.
    std::shared_ptr<const scene::SceneMesh> sceneMesh(const AnatomyMesh& mesh);
    void tap(QPointF viewPoint);

    AtlasWorkspace& atlas_;
    std::optional<std::filesystem::path> reportPath_;
    scene::SceneView* view_;
    scene::OrbitControl* orbit_;  ///< owned by view_
    std::string key_;             ///< the scene key of the scene last built
    /// One scene mesh per mesh id, kept beside the workspace's geometry cache so that every
    /// rebuild hands the scene the same meshes and the GPU keeps their buffers.
    std::map<std::string, std::shared_ptr<const scene::SceneMesh>> meshes_;
};

}  // namespace varnholt
