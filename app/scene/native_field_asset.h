#pragma once
// The anatomy of the operative field, read from the resource "operative-mesh.json" and its
// PNG textures into one scene entity.
#include <memory>

#include "platform/resource_bundle.h"
#include "scene/scene_entity.h"

namespace varnholt::scene {

namespace NativeFieldAsset {

/// The entity "anatomy" with one model child per mesh of the file, in file order, each
/// named with the mesh's name and carrying its mesh and one physically based material, all
/// with identity transforms. Nothing is cached: every call reads the file again.
///
/// Throws FieldAssetError: kNoSuchFile when `resources` lacks the file, kFileUnreadable
/// when it cannot be read, the decoding errors of decodeFieldMeshFile(), kFileDamaged for
/// the first mesh that fails fieldMeshIsIntact() (nothing of the earlier meshes is kept)
/// and for a texture PNG that is there but does not load. A mesh that cannot be made
/// throws its SceneMeshError. A texture that names no PNG of `resources` leaves the mesh
/// its colour.
std::unique_ptr<Entity> load(const ResourceBundle& resources);

}  // namespace NativeFieldAsset

}  // namespace varnholt::scene
