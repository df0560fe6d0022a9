#include "platform/confined_web_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>

#include <system_error>

#include "platform/web_engine.h"
#include "support/path_within.h"

namespace varnholt::platform {
namespace {

std::filesystem::path resolvedOrEmpty(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    return error ? std::filesystem::path() : resolved;
}

}  // namespace

bool fileInsideFolder(const QUrl& url, const std::filesystem::path& folder) {
    if (!url.isLocalFile() || folder.empty()) return false;
    // Not found items resolve as far as they exist: a missing file in the folder is
    // inside (its request simply fails), a missing one behind a link that leads out is not.
    const std::filesystem::path item(url.toLocalFile().toStdString());
    return liesWithin(item, folder) && !liesWithin(folder, item);
}

FolderConfinement::FolderConfinement(std::filesystem::path folder) : folder_(std::move(folder)) {}

void FolderConfinement::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (url.scheme() == QLatin1String("file") && !fileInsideFolder(url, folder_)) info.block(true);
}

void RefusingSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

ConfinedWebProfile::ConfinedWebProfile(const std::filesystem::path& folder)
    : folder_(resolvedOrEmpty(folder)),
      confinement_(std::make_unique<FolderConfinement>(folder_)),
      actions_(std::make_unique<RefusingSchemeHandler>()),
      profile_(std::make_unique<QWebEngineProfile>()) {  // no storage name: off the record
    profile_->setUrlRequestInterceptor(confinement_.get());
    profile_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile_->installUrlSchemeHandler(kModuleActionScheme, actions_.get());
}

ConfinedWebProfile::~ConfinedWebProfile() {
    profile_->removeAllUrlSchemeHandlers();
    profile_->setUrlRequestInterceptor(nullptr);
}

}  // namespace varnholt::platform
