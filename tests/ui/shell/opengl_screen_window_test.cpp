// The main window when its first screen with an OpenGL view appears: it keeps its native
// window (made anew, it would show black for a moment) and with it the keyboard.
#include <QApplication>
#include <QOpenGLWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/window_fixture.h"
#include "support/atlas_files.h"

namespace varnholt {
namespace {

class OpenGLScreenWindow : public test::WindowFixture {};

TEST_F(OpenGLScreenWindow, TheFirstOpenGLViewLeavesTheWindowAsItWasAndActive) {
    smallTestAtlas().write(folder->bundle().toStdString());
    startWindow();
    const WId native = window->winId();

    model->setSection(LabSection::atlas);  // the atlas screen draws its model with OpenGL
    ASSERT_TRUE(test::spinUntil([&] {
        for (const QOpenGLWidget* view : window->findChildren<QOpenGLWidget*>())
            if (view->isVisible() && view->isValid()) return true;
        return false;
    }));
    QTest::qWait(100);  // the window's next frames

    EXPECT_EQ(window->winId(), native);
    EXPECT_EQ(QApplication::activeWindow(), window.get());
}

}  // namespace
}  // namespace varnholt
