#pragma once
// The page of a web module host: hands the engine's questions (may this navigation
// happen, which files for this file input, a message on the console) to the host.
#include <QWebEnginePage>

#include <functional>

namespace varnholt {

class LantrelPage final : public QWebEnginePage {
    Q_OBJECT
public:
    struct Handlers {
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)> navigation;
        std::function<QStringList(FileSelectionMode mode)> chooseFiles;
        /// True when the message was the host's own; the others are the page's.
        std::function<bool(const QString& message)> consoleMessage;
    };
    LantrelPage(QWebEngineProfile* profile, Handlers handlers);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    Handlers handlers_;
};

}  // namespace varnholt
