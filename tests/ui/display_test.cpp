#include <QGuiApplication>
#include <gtest/gtest.h>
TEST(Display, RunsOnARealDisplayPlatform) { EXPECT_EQ(QGuiApplication::platformName(), "xcb"); }
