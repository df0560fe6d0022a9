/*
 * Each override hands the engine's question to a std::function in handlers_ and returns its
 * answer, so all three must be set: calling an empty one throws std::bad_function_call.
 */
#include "lessons/lantrel_page.h"

namespace varnholt {

LantrelPage::LantrelPage(QWebEngineProfile* profile, Handlers handlers)
    : QWebEnginePage(profile), handlers_(std::move(handlers)) {}

bool LantrelPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return handlers_.navigation(url, type, isMainFrame);
}

// The earlier file names and the accepted MIME types are dropped, so the handler decides from the
// mode alone.
QStringList LantrelPage::chooseFiles(FileSelectionMode mode, const QStringList&, const QStringList&) {
    return handlers_.chooseFiles(mode);
}

void LantrelPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                           const QString& sourceID) {
    // The host's reports are never logged: they carry its secret.
    if (handlers_.consoleMessage(message)) return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

}  // namespace varnholt
