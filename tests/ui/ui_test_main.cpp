// The screen suites need a real QApplication on a display (Xvfb in CI).
#include <QApplication>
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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
