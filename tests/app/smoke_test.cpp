/*
 * Checks that the tests run with a Qt application object.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
TEST(AppSuite, RunsUnderAQtApplication) { EXPECT_NE(QCoreApplication::instance(), nullptr); }
