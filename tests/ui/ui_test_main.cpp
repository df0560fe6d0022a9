// The screen suites need a real QApplication on a display (Xvfb in CI).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/gl_driver_pin.h"

int main(int argc, char** argv) {
    varnholt::platform::pinGLDriverForLeakCheck();
    QApplication app(argc, argv);
    // The per-user preferences the screens keep (the file dialogs' last folder, the role
    // in the sidebar) go to a folder of this run, never to the account's own.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
