#pragma once
// A browser-engine profile for the pages of one remote service that must not leave it:
// kept in memory only (cookies and storage vanish with the profile), no HTTP cache, no
// links to schemes the engine does not know, and every main-frame and sub-frame request
// blocked unless `allows` lets it through. A redirect's hop to a refused page is stopped
// too, but on this engine only after its request has gone out: a page that must not even
// ask for it refuses the hop in its own navigation check. One profile serves one view; its
// owner deletes the pages before the profile (the engine requires it).
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>
#include <memory>

class QWebEngineProfile;

namespace varnholt::platform {

/// Whether a frame may load `url`; `main` for the main frame.
using FrameRule = std::function<bool(const QUrl& url, bool main)>;

/// Blocks the frame requests (documents of the main frame and of sub-frames) that the rule
/// refuses; the requests of a document's resources pass.
class FrameRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    explicit FrameRequestGuard(FrameRule rule);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    FrameRule rule_;
};

class GuardedWebProfile final {
public:
    explicit GuardedWebProfile(FrameRule rule);
    ~GuardedWebProfile();
    GuardedWebProfile(const GuardedWebProfile&) = delete;
    GuardedWebProfile& operator=(const GuardedWebProfile&) = delete;

    QWebEngineProfile* profile() const { return profile_.get(); }

private:
    // Declared before the profile, so that it outlives it: the profile does not own it.
    std::unique_ptr<FrameRequestGuard> guard_;
    std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace varnholt::platform
