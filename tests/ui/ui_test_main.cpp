// The screen suites need a real QApplication on a display (Xvfb in CI).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {

// Mesa unloads its software GL driver at exit, before the leak check runs; the driver's
// own leaks would then come from an unnamed module that no suppression can name. Loaded
// here first and never unloaded, it keeps its name in the reports.
void keepTheGLDriverLoaded() {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    keepTheGLDriverLoaded();
#endif
    QApplication app(argc, argv);
    // The per-user preferences the screens keep (the file dialogs' last folder, the role
    // in the sidebar) go to a folder of this run, never to the account's own.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
