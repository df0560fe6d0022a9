#include <QGuiApplication>
#include <gtest/gtest.h>

namespace varnholt {

TEST(Display, RunsOnARealDisplayPlatform) { EXPECT_EQ(QGuiApplication::platformName(), "xcb"); }

}  // namespace varnholt
