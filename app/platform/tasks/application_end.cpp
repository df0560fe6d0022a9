/*
 * Keeps one stop source for the whole process and hands out its tokens.
 */
#include "platform/tasks/application_end.h"

#include <QCoreApplication>

namespace varnholt::platform {

std::stop_token applicationEnd() {
    static std::stop_source end;
    // The initialiser runs on the first call only, so the application object must exist by then.
    static const bool watched = [] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] { end.request_stop(); });
        return true;
    }();
    (void)watched;
    return end.get_token();
}

}  // namespace varnholt::platform
