#include "platform/web_engine.h"

#include <QByteArray>
#include <QtGlobal>

namespace varnholt::platform {

void prepareWebEngine() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--lang=")) return;
    if (!flags.isEmpty()) flags.append(' ');
    flags.append("--lang=ru");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace varnholt::platform
