/*
 * Shows a web page in an embedded Qt WebEngine view and stops a load that takes too long. The
 * constructor and showPage both load through request, which starts the time limit; the page's
 * loadFinished signal stops the timer again.
 */
#include "video_screen/publisher_video_page.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/publisher_web_profile.h"

namespace varnholt {
namespace {

/// The address as the engine shows it: an http(s) address without a path has the path "/".
QUrl shownForm(QUrl url) {
    // Without this, a bare host address would differ from the engine's form with "/" and showPage
    // would reload it each time.
    if (url.path().isEmpty() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        url.setPath(QStringLiteral("/"));
    return url;
}

}  // namespace

PublisherVideoPage::PublisherVideoPage(const QUrl& url, QWidget* parent, const QString& supportFolder)
    : QWidget(parent),
      profile_(platform::publisherWebProfile(supportFolder)),
      page_(std::make_unique<QWebEnginePage>(profile_.get())),
      view_(new QWebEngineView(this)) {
    // The engine's context menu would offer saving the page and its source.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    // The view does not take ownership; page_ keeps it.
    view_->setPage(page_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    loadLimit_.setSingleShot(true);
    loadLimit_.setInterval(kLoadTimeLimit);
    connect(&loadLimit_, &QTimer::timeout, page_.get(),
            [page = page_.get()] { page->triggerAction(QWebEnginePage::Stop); });
    connect(page_.get(), &QWebEnginePage::loadFinished, &loadLimit_, &QTimer::stop);
    request(url);
}

// Left to the QWidget base, the view would be deleted after the members and so outlive its page.
// The profile goes last, with profile_.
PublisherVideoPage::~PublisherVideoPage() {
    loadLimit_.stop();
    delete view_;
    page_.reset();
}

void PublisherVideoPage::showPage(const QUrl& url) {
    const QUrl shown = page_->url();
    if (shown.isEmpty() || shownForm(shown) != shownForm(url)) request(url);
}

void PublisherVideoPage::request(const QUrl& url) {
    // Starting a running timer restarts it, so each request gets the full limit.
    loadLimit_.start();
    page_->load(url);
}

}  // namespace varnholt
