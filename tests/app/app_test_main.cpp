// The application suites run their models on a real Qt event loop: one QCoreApplication
// lives for the whole run, and tests spin it while they wait for queued results.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "video/qt_media_playback.h"

int main(int argc, char** argv) {
    varnholt::pinGStreamerMediaBackend();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
