#pragma once
// What the frame benchmarks of the application's scene views share: one timed frame of a
// scene view, the name of the GL renderer it draws with, and the scene it shows as VTK
// draws it (vtk_mesh_draw.h): every enabled model in world space with its colour, the
// camera and the lights. Linked only by the benchmarks that link the application.
#include <QSize>

#include <array>
#include <string>

#include "scene/scene_entity.h"
#include "support/vtk_mesh_draw.h"

namespace varnholt {

namespace scene {
class SceneView;
}

/// One paint of the scene view (its draw into its framebuffer and the resolve of the
/// samples, without the window's compositing, which is Qt's) and glFinish, in milliseconds.
double sceneFrameMilliseconds(scene::SceneView& view);

/// GL_RENDERER of the view's context ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string sceneRenderer(scene::SceneView& view);

/// The content as VTK draws it at `size` with `samples`: every model enabled in the
/// hierarchy, in world space, kept in place (VTKDrawScene::kept); the first enabled
/// perspective camera; the directional lights and the first omni light (without fall-off)
/// in shader units; the ambient lights summed. Shadows are not drawn by VTK.
VTKDrawScene vtkDrawScene(const scene::Entity& content, QSize size, int samples,
                          const std::array<float, 3>& background);

}  // namespace varnholt
