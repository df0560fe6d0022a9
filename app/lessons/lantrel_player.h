#pragma once
// The host of one HTML lesson module: an entry page of the resource bundle (a shell that
// shows sub-pages of its folder in child frames, or a page on its own) in a browser-engine
// page of its own, off the record and confined to the module's folder.
//
// The host tells the page whether it is suspended and whether the machine saves power
// (window.setCellSuspended, sent only when it changed, never while the page loads, once
// after each load); decides every navigation (lantrel_navigation.h); answers the MRI
// sub-page's file input with an open dialog right after the user's click on it; takes the
// one mask the MRI sub-page may hand over (lantrel_mask_transfer.h); and at the end calls
// the page's window.disposeCellAtlas.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "lessons/lantrel_clock.h"
#include "lessons/lantrel_services.h"
#include "lessons/lantrel_topic.h"

class QEventLoop;
class QWebEnginePage;
class QWidget;

namespace varnholt {

namespace platform {
class ConfinedWebProfile;
}
class LantrelMaskTransfer;
class LantrelPage;

class LantrelPlayer final : public QObject {
    Q_OBJECT
public:
    using Topic = LantrelTopic;
    /// How long after the user's click on the MRI sub-page's file input its dialog may open:
    /// the engine's own span of a user activation, so a busy machine refuses no genuine click.
    static constexpr std::chrono::milliseconds kFileClickLifetime{5000};
    /// The click's report and the engine's question travel apart: how long the question
    /// waits for a report that has not come yet.
    static constexpr std::chrono::milliseconds kLateReportWait{500};

    /// The sub-pages a child frame may load, by file name.
    static const QSet<QString>& pages();

    /// `page`: the entry page's file URL; `back`: run when the page asks to go back.
    LantrelPlayer(const QUrl& page, std::function<void()> back, LantrelServices services, QObject* parent = nullptr);
    ~LantrelPlayer() override;

    /// Builds the page with its scripts and starts loading the entry page; once.
    QWebEnginePage* makePage(Topic topic, bool suspended);
    /// Keeps `suspended` and tells the page when what it knows changed; `ready` sends even
    /// while the page loads.
    void sync(bool suspended, bool ready);
    /// Ends the module: cancels a mask transfer, stops following the power state and
    /// loading, refuses everything from then on, and calls window.disposeCellAtlas.
    void dispose();
    /// Disposes and deletes itself once the page has run disposeCellAtlas (or did not
    /// answer in time); at once when the application is closing down. For an owner that
    /// goes away now. Never while its file dialog runs: then once the dialog has returned.
    void retire();
    /// Disposes and deletes every retired host that is still there, and waits for the mask
    /// copies still running; every host retired from then on goes at once. Called at the
    /// end, before the application object goes (its pages must go before their profiles).
    static void releaseRetired();
    /// How long a retiring host waits for the page's disposeCellAtlas (3 s by default).
    static void setDisposalWait(std::chrono::milliseconds wait);
    static std::chrono::milliseconds disposalWait();

    const QUrl& local() const { return local_; }
    QWebEnginePage* page() const;
    bool suspended() const { return suspended_; }
    const std::optional<QString>& lastScript() const { return lastScript_; }
    bool loading() const { return loading_; }
    LantrelMaskTransfer& maskTransfer() const { return *transfer_; }
    /// The window that shows the page; none while it is not on screen.
    QWidget* window() const;

    /// The clock of the short windows the user's clicks open (steady_clock by default).
    void setClock(LantrelClock clock);
    /// Told every answer given to the page's file input (a test counts them).
    void setFileAnswerProbe(std::function<void(const QStringList& files)> probe) {
        fileAnswerProbe_ = std::move(probe);
    }

signals:
    /// The page has run disposeCellAtlas after dispose().
    void disposed();

private:
    bool decideNavigation(const QUrl& url, int type, bool isMainFrame);
    QStringList chooseFiles(int mode);
    bool consoleMessage(const QString& message);
    bool lowPower() const;
    QStringList answerFiles(QStringList files) const;
    void releaseWhenDone();

    const QUrl local_;
    const std::function<void()> back_;
    const LantrelServices services_;
    const QString token_;
    LantrelClock clock_;
    bool suspended_ = true;
    std::optional<QString> lastScript_;
    bool loading_ = false;
    bool disposed_ = false;
    bool retired_ = false;
    bool choosingFiles_ = false;
    /// Runs while a question of the engine waits for its click's report.
    QEventLoop* awaitingReport_ = nullptr;
    bool releaseDue_ = false;
    std::function<void(const QStringList&)> fileAnswerProbe_;
    std::optional<std::chrono::steady_clock::time_point> fileClickDeadline_;
    // The page goes before its profile.
    std::unique_ptr<platform::ConfinedWebProfile> profile_;
    std::unique_ptr<LantrelPage> page_;
    std::unique_ptr<LantrelMaskTransfer> transfer_;
};

}  // namespace varnholt
