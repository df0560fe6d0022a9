/*
 * Builds and shares the browser-engine profile that publisher pages run on. A request first looks
 * for a living profile of the same support folder and builds one if there is none, on disk when
 * its three folders can be made private and in memory otherwise. Both kinds then get the same link
 * policy, playback setting and injected script before a caller sees them. The callers own the
 * profile together, while the table here just observes it.
 */
#include "platform/publisher_web_profile.h"

#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "support/private_files.h"

namespace varnholt::platform {
namespace {

constexpr char kProfileName[] = "publisher-pages";

/// `folder` made (or tightened to) 0700 and owned by this user; false when it cannot be.
bool privateFolder(const QString& folder) {
    try {
        ::close(openOwnFolder(QFile::encodeName(folder).toStdString(), LooseFolder::tighten,
                              "cannot make the publisher pages' folder"));
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

QWebEngineProfile* newProfile(const QString& supportFolder) {
    const QString base = supportFolder + QLatin1Char('/') + QLatin1String(kProfileName);
    const QString storage = base + QStringLiteral("/storage");
    const QString cache = base + QStringLiteral("/cache");
    // The parent comes before its two subfolders, and the first failure stops the chain. The empty
    // test comes first because an empty support folder would turn the base into "/publisher-pages"
    // at the file system's root.
    if (supportFolder.isEmpty() || !privateFolder(base) || !privateFolder(storage) || !privateFolder(cache))
        return new QWebEngineProfile;  // off the record: nothing reaches a folder others may read
    auto* profile = new QWebEngineProfile(QLatin1String(kProfileName));
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(cache);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

QWebEngineScript mediaWait() {
    QWebEngineScript script;
    script.setName(QStringLiteral("publisher-media-wait"));
    script.setSourceCode(mediaWaitScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Variables of this world are separate from the page's, so page scripts cannot redefine the
    // handler, yet both see the same document and its events.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

QString mediaWaitScript() {
    // "play" and "playing" do not bubble: listening in the capture phase on the document
    // reaches every media element of the frame, also one made later or never attached.
    return QStringLiteral(
        "(() => {"
        " const wait = (event) => {"
        "  if (navigator.userActivation && navigator.userActivation.hasBeenActive) return;"
        "  if (event.target instanceof HTMLMediaElement) event.target.pause();"
        " };"
        " document.addEventListener('play', wait, true);"
        " document.addEventListener('playing', wait, true);"
        "})();");
}

std::shared_ptr<QWebEngineProfile> publisherWebProfile(const QString& supportFolder) {
    static std::map<QString, std::weak_ptr<QWebEngineProfile>> living;
    // Indexing adds an empty entry for a new folder; its lock() gives null just as an expired one
    // does, so both cases go on to build a profile.
    if (std::shared_ptr<QWebEngineProfile> profile = living[supportFolder].lock()) return profile;
    std::shared_ptr<QWebEngineProfile> profile(newProfile(supportFolder));
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    profile->scripts()->insert(mediaWait());
    // A weak entry lets the profile die with its last holder; a strong one would keep it until
    // static destruction at exit.
    living[supportFolder] = profile;
    return profile;
}

}  // namespace varnholt::platform
