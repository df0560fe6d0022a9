// The screen suites need a real QApplication on a display (Xvfb in CI).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "lessons/lantrel_player.h"
#include "platform/gl_driver_pin.h"
#include "platform/web_engine.h"
#include "video/qt_media_playback.h"

int main(int argc, char** argv) {
    varnholt::platform::pinGLDriverForLeakCheck();
    varnholt::pinGStreamerMediaBackend();
    // As the program does: the web views share the OpenGL contexts and speak Russian.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    varnholt::platform::prepareWebEngine();
    QApplication app(argc, argv);
    // The per-user preferences the screens keep (the file dialogs' last folder, the role
    // in the sidebar) go to a folder of this run, never to the account's own.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Hosts of web modules retired by the last tests: their pages go before the application.
    varnholt::LantrelPlayer::releaseRetired();
    return result;
}
