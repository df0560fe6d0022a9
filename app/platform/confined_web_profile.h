#pragma once
// A browser-engine profile for pages of one local folder: kept in memory only (nothing of
// what the pages store outlives the profile), no links to schemes the engine does not
// know, and no file: request outside the folder (a page cannot read a sibling folder
// with fetch() or an <iframe>). The module action scheme (web_engine.h) is known to it and
// loads nothing. One profile serves one host; the host deletes its pages
// before the profile (the engine requires it).
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <filesystem>
#include <memory>

class QWebEngineProfile;

namespace varnholt::platform {

/// Whether `url` is a file: URL of an item inside `folder` (at any depth), both compared
/// with their symbolic links resolved, so that a link in the folder that leads out is
/// outside, and a sibling whose name merely begins with the folder's name is outside too.
/// `folder` must already be resolved (std::filesystem::canonical).
bool fileInsideFolder(const QUrl& url, const std::filesystem::path& folder);

/// Lets through every request that is not file:, and file: requests inside the folder.
class FolderConfinement final : public QWebEngineUrlRequestInterceptor {
public:
    explicit FolderConfinement(std::filesystem::path folder);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::filesystem::path folder_;
};

/// Answers every request of its scheme with a refusal: links of the module action scheme
/// are decided by the page's host and never load anything.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

class ConfinedWebProfile final {
public:
    /// `folder`: the pages' folder; when it cannot be resolved, no file: request passes.
    explicit ConfinedWebProfile(const std::filesystem::path& folder);
    ~ConfinedWebProfile();
    ConfinedWebProfile(const ConfinedWebProfile&) = delete;
    ConfinedWebProfile& operator=(const ConfinedWebProfile&) = delete;

    QWebEngineProfile* profile() const { return profile_.get(); }
    /// The folder, symbolic links resolved (empty when it could not be).
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    // Declared before the profile, so that it outlives it: the profile does not own it.
    std::unique_ptr<FolderConfinement> confinement_;
    std::unique_ptr<RefusingSchemeHandler> actions_;
    std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace varnholt::platform
