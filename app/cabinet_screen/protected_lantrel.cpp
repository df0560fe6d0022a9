/*
 * Opens one web chart in a private browser profile: the two session cookies are built and stored
 * first, and only when the engine has reported both does the view appear and load the chart. Each
 * step starts from the signal or queued call of the one before it, so the steps check whether the
 * host was dismantled meanwhile. Failures of any step pass through one write method, which falls
 * silent after dismantling. Teardown must delete the page before its profile, and the destructor
 * relies on the same method for that.
 */
#include "cabinet_screen/protected_lantrel.h"

#include <QNetworkCookie>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

#include "cabinet/session_cookies.h"
#include "platform/guarded_web_profile.h"

namespace varnholt {
namespace {

/// The Chromium error of a load cut short by ourselves: a refused navigation or request
/// (ERR_ABORTED, ERR_BLOCKED_BY_CLIENT).
bool stoppedByUs(const QWebEngineLoadingInfo& info) { return info.errorCode() == -3 || info.errorCode() == -20; }

/// The cookie as the engine parses the service's Set-Cookie text, checked: Secure,
/// HttpOnly and for the chart's host exactly. Nothing when any of it fails.
std::optional<QNetworkCookie> sessionCookie(const std::string& name, const std::string& value, const QUrl& url) {
    // The text names no domain, so normalize below fills in the host of the URL, and the
    // comparison with that host can then be exact.
    const QByteArray line = QByteArray::fromStdString(name + "=" + value + "; Path=/; Secure; HttpOnly; SameSite=Lax");
    QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(line);
    if (parsed.isEmpty()) return std::nullopt;
    QNetworkCookie cookie = parsed.first();
    cookie.normalize(url);
    if (cookie.name() != QByteArray::fromStdString(name) || !cookie.isSecure() || !cookie.isHttpOnly() ||
        cookie.domain() != url.host())
        return std::nullopt;
    return cookie;
}

}  // namespace

LantrelChartPage::LantrelChartPage(LantrelChart chart, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), chart_(std::move(chart)) {}

// An empty address is refused outright, and about:blank passes only in a subframe. Everything else
// is left to the chart's rule. Only a refused main frame is signalled, so a blocked subframe
// leaves the user without a notice.
bool LantrelChartPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (url.isEmpty()) return false;
    if (!isMainFrame && url.toString(QUrl::FullyEncoded) == QLatin1String("about:blank")) return true;
    if (chart_.allows(url.toString(QUrl::FullyEncoded).toStdString(), isMainFrame)) return true;
    if (isMainFrame) emit refusedMainFrame();
    return false;
}

QWebEnginePage* LantrelChartPage::createWindow(WebWindowType) { return nullptr; }

ProtectedLantrel::ProtectedLantrel(LantrelChart chart, QWidget* parent)
    : QWidget(parent), chart_(std::move(chart)), url_(QString::fromStdString(chart_.url())) {
    setObjectName(QStringLiteral("protectedLantrel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The guard holds its own copy of the chart, so its answers do not depend on the host's
    // members.
    profile_ = std::make_unique<platform::GuardedWebProfile>([chart = chart_](const QUrl& url, bool main) {
        return chart.allows(url.toString(QUrl::FullyEncoded).toStdString(), main);
    });
    timeout_.setSingleShot(true);
    timeout_.setInterval(kLoadTimeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        // Stopping ends the load with a status that loadingChanged passes over, so the timeout
        // gives one notice and not two.
        if (view_) view_->stop();
        write(QString::fromUtf8(kConnectionFailed));
    });
    // After the constructor, as the host's preparation: the caller connects first.
    QMetaObject::invokeMethod(this, &ProtectedLantrel::storeCookies, Qt::QueuedConnection);
}

// Members are destroyed before child widgets, so without this call the profile would go while the
// page and view still used it.
ProtectedLantrel::~ProtectedLantrel() { dismantle(); }

void ProtectedLantrel::storeCookies() {
    // The queued call can arrive after the caller has already dismantled the host.
    if (dismantled_) return;
    const auto session = sessionCookie(kSessionCookie, chart_.session, url_);
    const auto csrf = sessionCookie(kCSRFCookie, chart_.csrfToken, url_);
    // If either cookie is unusable, neither is stored and no page is made; the container stays
    // empty.
    if (!session || !csrf) return write(QString::fromUtf8(kSessionFailed));
    // The profile's cookie store stores and answers only once a page of the profile has
    // come up in the engine; a stop brings it up without loading anything.
    page_ = new LantrelChartPage(chart_, profile_->profile(), this);
    page_->triggerAction(QWebEnginePage::Stop);
    QWebEngineCookieStore* store = profile_->profile()->cookieStore();
    // Connected before the cookies are set, so that neither answer can be missed.
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& cookie) {
        if (cookie.domain() == url_.host()) cookieStored(cookie.name());
    });
    store->setCookie(*session, url_);
    store->setCookie(*csrf, url_);
}

// The two answers may come in either order, hence a flag for each. Once the view exists, further
// cookies, such as ones the service renews, are ignored and cannot add a second view.
void ProtectedLantrel::cookieStored(const QByteArray& name) {
    if (dismantled_ || view_) return;
    if (name == kSessionCookie) sessionStored_ = true;
    if (name == kCSRFCookie) csrfStored_ = true;
    if (sessionStored_ && csrfStored_) addView();
}

void ProtectedLantrel::addView() {
    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("protectedLantrelView"));
    LantrelChartPage* page = page_;
    // From here the view owns the page, and deleting the view in dismantle deletes both.
    page->setParent(view_);
    view_->setPage(page);
    connect(page, &LantrelChartPage::refusedMainFrame, this, [this] { write(QString::fromUtf8(kOutsideChart)); });
    connect(page, &QWebEnginePage::loadingChanged, this, &ProtectedLantrel::loadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { write(QString::fromUtf8(kSessionEnded)); });
    layout()->addWidget(view_);
    // Started just before the load, and stopped by the first load that ends in whatever way; later
    // navigations run without this limit.
    timeout_.start();
    page->load(url_);
    emit viewAdded();
}

void ProtectedLantrel::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    if (!initialLoadEnded_) {
        initialLoadEnded_ = true;
        timeout_.stop();
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return;
    // A load that ended with an HTTP status is judged by that alone: 200 stays silent, 403 or 404
    // writes the notice.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        if (info.errorCode() != 200) write(QString::fromUtf8(kPageUnavailable));
        return;
    }
    // Our own refusals are left out here because a refused main-frame navigation has already
    // written its notice.
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !stoppedByUs(info))
        write(QString::fromUtf8(kConnectionFailed));
}

void ProtectedLantrel::write(const QString& text) {
    if (!dismantled_) emit noticeWritten(text);
}

void ProtectedLantrel::dismantle() {
    if (dismantled_) return;
    // Set before anything is torn down, so that signals raised by stopping or deleting write no
    // notice, and a second call does nothing.
    dismantled_ = true;
    timeout_.stop();
    if (profile_) disconnect(profile_->profile()->cookieStore(), nullptr, this, nullptr);
    if (view_) {
        view_->page()->disconnect(this);
        view_->stop();
        delete view_;  // the page with it, before the profile
        view_ = nullptr;
    } else {
        // Before the view exists the page belongs to the host and is deleted directly; it is null
        // if the cookies were never stored, which delete accepts.
        delete page_;
    }
    page_ = nullptr;
    profile_.reset();
}

}  // namespace varnholt
