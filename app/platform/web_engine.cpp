#include "platform/web_engine.h"

#include <QByteArray>
#include <QWebEngineUrlScheme>
#include <QtGlobal>

namespace varnholt::platform {
namespace {

void registerModuleActionScheme() {
    if (QWebEngineUrlScheme::schemeByName(kModuleActionScheme).name() == kModuleActionScheme) return;
    QWebEngineUrlScheme scheme(kModuleActionScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A local scheme: file: pages may link to it. Its requests are refused by the profiles.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace

void prepareWebEngine() {
    registerModuleActionScheme();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--lang=")) return;
    if (!flags.isEmpty()) flags.append(' ');
    flags.append("--lang=ru");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace varnholt::platform
