/*
 * Builds an in-memory browser profile whose frame loads pass through a caller's rule. The profile
 * hands its requests to the interceptor, which asks the rule about frame documents only and blocks
 * those it refuses.
 */
#include "platform/guarded_web_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

namespace varnholt::platform {

FrameRequestGuard::FrameRequestGuard(FrameRule rule) : rule_(std::move(rule)) {}

void FrameRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    // The rule must hold a function: calling an empty std::function throws.
    if (!rule_(info.requestUrl(), type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)) info.block(true);
}

GuardedWebProfile::GuardedWebProfile(FrameRule rule)
    : guard_(std::make_unique<FrameRequestGuard>(std::move(rule))),
      profile_(std::make_unique<QWebEngineProfile>()) {  // no storage name: off the record
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setUrlRequestInterceptor(guard_.get());
    QWebEngineSettings* settings = profile_->settings();
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

// Detaches the interceptor while both objects still exist; the members then go in reverse order,
// the profile first and the guard last.
GuardedWebProfile::~GuardedWebProfile() { profile_->setUrlRequestInterceptor(nullptr); }

}  // namespace varnholt::platform
