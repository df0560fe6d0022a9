#pragma once
// The scene model of one surgical instrument, shared by the screens that show a tool in
// a 3D scene (the operative field and the 3D MRI field).
#include <memory>

#include "scene/scene_entity.h"
#include "simulator/surgical_tool.h"

namespace varnholt::scene {

/// The model of one instrument, not attached anywhere: a root named with the tool's raw
/// value, lying along +z with its working tip at the origin (metres), and its shaft,
/// handle and tip part(s) as unnamed children in that order.
std::unique_ptr<Entity> makeToolModel(SurgicalTool tool);

}  // namespace varnholt::scene
