#pragma once
// The host of the protected web chart: an empty container at first, then, once both
// session cookies are in the chart's own profile, a web view loading the chart. The view
// may reach nothing but the chart's pages (LantrelChart::allows, in the page's navigation
// decisions and in a request guard of the profile), opens no windows, and reports its
// failures as Russian notices. The profile is off the record and lives as long as this
// host: closing it takes the cookies along, and nothing of the chart stays on disk.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <memory>

#include "cabinet/lantrel_chart.h"

class QWebEngineView;
class QWebEngineLoadingInfo;

namespace varnholt {

namespace platform {
class GuardedWebProfile;
}

/// The page of a chart: every navigation decided by the chart's rule, no new windows.
class LantrelChartPage final : public QWebEnginePage {
    Q_OBJECT

public:
    LantrelChartPage(LantrelChart chart, QWebEngineProfile* profile, QObject* parent);

signals:
    /// A main-frame navigation was refused.
    void refusedMainFrame();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    LantrelChart chart_;
};

class ProtectedLantrel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadTimeoutMs = 60'000;

    static constexpr const char* kSessionFailed = "Не удалось открыть защищённый сеанс.";
    static constexpr const char* kOutsideChart = "Переход за пределы случая закрыт. Проверьте доступ в кабинете.";
    static constexpr const char* kPageUnavailable = "Страница недоступна. Закройте окно и проверьте доступ к снимкам.";
    static constexpr const char* kConnectionFailed = "Не удалось подключиться к карте.";
    static constexpr const char* kSessionEnded = "Сеанс прерван. Откройте карту заново.";

    explicit ProtectedLantrel(LantrelChart chart, QWidget* parent = nullptr);
    ~ProtectedLantrel() override;

    /// Null until both cookies are stored, and again once dismantled.
    QWebEngineView* view() const { return view_; }
    /// Stops everything: the cookies' wait, the load and the view; afterwards it writes no notice.
    void dismantle();

signals:
    /// A failure text for the caller's notice.
    void noticeWritten(const QString& text);
    /// The view was added and has started loading the chart.
    void viewAdded();

private:
    void storeCookies();
    void cookieStored(const QByteArray& name);
    void addView();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void write(const QString& text);

    const LantrelChart chart_;
    const QUrl url_;
    std::unique_ptr<platform::GuardedWebProfile> profile_;
    LantrelChartPage* page_ = nullptr;  ///< made before the cookies are stored; the view's once it is shown
    QWebEngineView* view_ = nullptr;
    bool sessionStored_ = false;
    bool csrfStored_ = false;
    bool dismantled_ = false;
    bool initialLoadEnded_ = false;
    QTimer timeout_;
};

}  // namespace varnholt
