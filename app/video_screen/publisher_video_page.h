#pragma once
// A publisher's web page of a catalogue video, shown in place of the player: one web view
// on the publishers' profile (platform/publisher_web_profile.h), so that the site's
// cookies and storage survive between launches and its media wait for the user's click.
// Links inside the page navigate inside the view; nothing is reported back.
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>

#include "platform/app_paths.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace varnholt {

class PublisherVideoPage final : public QWidget {
public:
    /// A load that has not finished after this long is stopped.
    static constexpr std::chrono::seconds kLoadTimeLimit{60};

    /// Loads `url`. `supportFolder`: where the profile keeps its data (the program's own
    /// support folder; tests pass one of theirs).
    explicit PublisherVideoPage(const QUrl& url, QWidget* parent = nullptr,
                                const QString& supportFolder = supportDir());
    ~PublisherVideoPage() override;

    /// Loads `url` again unless the view shows exactly that address now (after a redirect
    /// or a link followed inside the page it does not, and the page is requested anew).
    void showPage(const QUrl& url);

    QWebEngineView* view() const { return view_; }
    QWebEnginePage* page() const { return page_.get(); }

private:
    void request(const QUrl& url);

    // Declared in the order the engine needs them gone in reverse: the view, then the
    // page, then the profile.
    std::shared_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEnginePage> page_;
    QWebEngineView* view_;
    QTimer loadLimit_;
};

}  // namespace varnholt
