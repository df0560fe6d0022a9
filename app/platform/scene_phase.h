#pragma once
// The phase of a window as the program's screens see it: shown and in front, shown behind
// another program, or out of sight. A pure rule of the application's state and the
// window's visibility, so that every screen pauses and resumes by the same rule.
#include <Qt>

namespace varnholt {

/// The window's phase: shown and focused, shown but not focused, or out of sight.
enum class ScenePhase { active, inactive, background };

/// The phase of a window that is `minimisedOrHidden` in an application in `state`.
ScenePhase scenePhase(Qt::ApplicationState state, bool minimisedOrHidden);

}  // namespace varnholt
