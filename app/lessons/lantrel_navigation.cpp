#include "lessons/lantrel_navigation.h"

namespace varnholt {

QUrl normalizedUrl(const QUrl& url) { return url.adjusted(QUrl::NormalizePathSegments); }

namespace {

bool localPage(const QUrl& url, bool mainFrame, const QUrl& local, const QSet<QString>& pages) {
    if (!url.isLocalFile() || !url.host().isEmpty()) return false;
    const QUrl page = normalizedUrl(url);
    if (mainFrame) return page == local;
    // A sub-page of the module: a listed name in the entry page's own folder.
    return pages.contains(page.fileName()) &&
           page.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).path() ==
               local.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).path();
}

}  // namespace

LantrelNavigation decideLantrelNavigation(const QUrl& url, bool linkActivated, bool mainFrame, const QUrl& local,
                                          const QSet<QString>& pages) {
    if (!url.isValid() || url.isEmpty()) return LantrelNavigation::refuse;
    // A mask comes as a download, never as a page: the engine hands it over separately.
    if (url.scheme() == QLatin1String("blob")) return LantrelNavigation::refuse;
    if (localPage(url, mainFrame, local, pages)) return LantrelNavigation::allow;
    if (!linkActivated) return LantrelNavigation::refuse;
    const QString text = url.toString(QUrl::FullyEncoded);
    if (mainFrame && text == QLatin1String("lantrel-action:back")) return LantrelNavigation::back;
    if (mainFrame && text == QLatin1String("lantrel-action:fullscreen")) return LantrelNavigation::fullScreen;
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userName().isEmpty() &&
        url.password().isEmpty())
        return LantrelNavigation::openInBrowser;
    return LantrelNavigation::refuse;
}

}  // namespace varnholt
