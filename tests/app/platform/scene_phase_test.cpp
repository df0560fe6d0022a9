// The window's phase from the application's state and the window's visibility.
#include "platform/scene_phase.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

TEST(ScenePhase, MinimisedOrHiddenIsBackgroundWhateverTheApplicationState) {
    EXPECT_EQ(scenePhase(Qt::ApplicationActive, false), ScenePhase::active);
    EXPECT_EQ(scenePhase(Qt::ApplicationInactive, false), ScenePhase::inactive);
    EXPECT_EQ(scenePhase(Qt::ApplicationHidden, false), ScenePhase::background);
    EXPECT_EQ(scenePhase(Qt::ApplicationSuspended, false), ScenePhase::background);
    EXPECT_EQ(scenePhase(Qt::ApplicationActive, true), ScenePhase::background);
}

}  // namespace
}  // namespace varnholt
