#pragma once
// What a web module host does with a navigation its page asks for: local pages of the
// module load, everything else is refused; of the refused, a link the user activated may
// still ask the host to go back, to switch full screen or to open a secure address in the
// browser.
#include <QSet>
#include <QString>
#include <QUrl>

namespace varnholt {

enum class LantrelNavigation {
    allow,          ///< load it
    refuse,         ///< drop it without a word
    back,           ///< refuse it and run the host's back action
    fullScreen,     ///< refuse it and switch the window's full screen
    openInBrowser,  ///< refuse it and open the address in the user's browser
};

/// `url` as the page asked for it, whether the user activated a link, whether the target
/// is the main frame, the entry page `local` (normalized) and the names of the sub-pages
/// a child frame may load.
LantrelNavigation decideLantrelNavigation(const QUrl& url, bool linkActivated, bool mainFrame, const QUrl& local,
                                          const QSet<QString>& pages);

/// `url` with "." and ".." segments resolved, as the host compares file addresses.
QUrl normalizedUrl(const QUrl& url);

}  // namespace varnholt
