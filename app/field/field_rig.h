#pragma once
// The scene entities of one field screen and the step that turns a render result into
// them. The tree lives here, without GL, so everything it holds is testable; the field's
// scene view draws `content()` and adds its camera and lights to it once.
//
//   content → root → objects  (the displayed layers: one group, replaced as a whole)
//                  → probe    (the tip sphere, unlit mint) → shaft (the tool model)
//
// Positions enter the scene as field millimetres × 0.001 (metres). UI thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "field/field_layer.h"
#include "field/field_part.h"
#include "field/field_settings.h"
#include "field/field_snapshot.h"
#include "field/field_vector.h"
#include "scene/scene_entity.h"
#include "simulator/surgical_tool.h"

namespace varnholt {

class FieldRig {
public:
    FieldRig();
    FieldRig(const FieldRig&) = delete;
    FieldRig& operator=(const FieldRig&) = delete;

    /// The top of the tree the scene view draws; `root` is its first child.
    scene::Entity& content() { return *content_; }
    scene::Entity& root() { return *root_; }
    scene::Entity& objects() { return *objects_; }
    scene::Entity& probe() { return *probe_; }
    scene::Entity& shaft() { return *shaft_; }
    const std::optional<SurgicalTool>& tool() const { return tool_; }

    /// Turns and scales the root, enables the probe only with a tool, puts it at `point`
    /// (field mm) and replaces the shaft's model when the tool changes.
    void position(FieldQuaternion orientation, float scale, std::optional<SurgicalTool> tool, FieldVector point);
    /// The scene mesh of a displayed part, named after its layer, with pose-fixed texture
    /// coordinates for a textured layer; an atlas layer's mesh is reused while its
    /// geometry does not depend on the request. Throws scene::SceneMeshError.
    std::shared_ptr<const scene::SceneMesh> resource(const FieldPart& part, const FieldLayer& layer,
                                                     const FieldSettings& settings);
    /// The 160 × 160 procedural texture of a texture name, made once; nothing when it
    /// cannot be made.
    std::shared_ptr<const scene::SceneTexture> grain(std::string_view name);
    /// Replaces the displayed layers by the parts, section image and contour of a render
    /// result, built off the tree and swapped in at once; a throw leaves the scene as it
    /// was. Throws scene::SceneMeshError or AtlasError.
    void display(const FieldSnapshot& snapshot, const FieldSettings& settings);
    /// Adds the fill and border of the doctor's contour under `parent`.
    void addContour(const MRIFinding& finding, const FieldSettings& settings, scene::Entity& parent);

    /// How many meshes `resource` has generated (reused meshes not counted).
    int generatedMeshes() const { return generatedMeshes_; }

private:
    std::unique_ptr<scene::Entity> content_;
    scene::Entity* root_ = nullptr;
    scene::Entity* objects_ = nullptr;
    scene::Entity* probe_ = nullptr;
    scene::Entity* shaft_ = nullptr;
    std::optional<SurgicalTool> tool_;
    std::map<std::string, std::shared_ptr<const scene::SceneTexture>, std::less<>> textureCache_;
    std::map<FieldLayer, std::shared_ptr<const scene::SceneMesh>> referenceMeshes_;
    int generatedMeshes_ = 0;
};

}  // namespace varnholt
