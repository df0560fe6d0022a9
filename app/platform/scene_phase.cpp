/*
 * Maps the application's state and one window's visibility to a phase, keeping no state of its
 * own.
 */
#include "platform/scene_phase.h"

namespace varnholt {

ScenePhase scenePhase(Qt::ApplicationState state, bool minimisedOrHidden) {
    // Visibility wins: a minimised window is in the background even while the application is
    // active.
    if (minimisedOrHidden) return ScenePhase::background;
    switch (state) {
        case Qt::ApplicationActive:
            return ScenePhase::active;
        case Qt::ApplicationInactive:
            return ScenePhase::inactive;
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
            break;
    }
    return ScenePhase::background;
}

}  // namespace varnholt
