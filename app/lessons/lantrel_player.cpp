#include "lessons/lantrel_player.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <vector>

#include "lesson/lantrel_mask_file.h"

#include "lessons/lantrel_mask_transfer.h"
#include "lessons/lantrel_navigation.h"
#include "lessons/lantrel_page.h"
#include "lessons/lantrel_scripts.h"
#include "platform/confined_web_profile.h"
#include "platform/dialog_folder.h"
#include "platform/full_screen.h"
#include "platform/power_state.h"
#include "platform/russian_file_listing.h"

namespace varnholt {
namespace {

/// How long a retiring host waits for the page to run disposeCellAtlas.
std::chrono::milliseconds disposalWaitTime{3000};

/// The retired hosts not deleted yet; a host leaves the list when it is deleted.
std::vector<LantrelPlayer*>& retiredHosts() {
    static std::vector<LantrelPlayer*> hosts;
    return hosts;
}

/// Set once the application ends (aboutToQuit, or releaseRetired): no event loop runs
/// any more to delete a retired host later.
bool applicationEnded = false;

bool applicationClosing() { return applicationEnded || QCoreApplication::closingDown(); }

/// Releases the retired hosts when the application's event loop ends.
void watchApplicationEnd() {
    static QPointer<QCoreApplication> watched;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || watched == application) return;
    watched = application;
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] { LantrelPlayer::releaseRetired(); });
}

QString freshToken() {
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString token;
    for (quint32 word : words) token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

std::filesystem::path folderOf(const QUrl& page) {
    return std::filesystem::path(page.toLocalFile().toStdString()).parent_path();
}

QWebEngineScript userScript(const QString& name, const QString& source, quint32 world, bool subFrames) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(subFrames);
    return script;
}

/// The normalized address of the MRI sub-page beside the entry page.
QUrl mriSubPage(const QUrl& local) { return local.resolved(QUrl(QString::fromLatin1(kLantrelMaskPageName))); }

}  // namespace

const QSet<QString>& LantrelPlayer::pages() {
    static const QSet<QString> names{QStringLiteral("body-atlas.html"),     QStringLiteral("l5-atlas.html"),
                                     QStringLiteral("cell-atlas.html"),     QString::fromLatin1(kLantrelMaskPageName),
                                     QStringLiteral("course-atlas.html"),   QStringLiteral("course-rounds.html"),
                                     QStringLiteral("practice-atlas.html"), QStringLiteral("mri-surfaces.html")};
    return names;
}

LantrelPlayer::LantrelPlayer(const QUrl& page, std::function<void()> back, LantrelServices services, QObject* parent)
    : QObject(parent),
      local_(normalizedUrl(page)),
      back_(std::move(back)),
      services_(std::move(services)),
      token_(freshToken()),
      clock_([] { return std::chrono::steady_clock::now(); }) {
    watchApplicationEnd();
    std::vector<std::filesystem::path> forbidden = services_.protectedFolders;
    forbidden.push_back(folderOf(local_));
    transfer_ = std::make_unique<LantrelMaskTransfer>(LantrelMaskTransfer::Setup{
        .local = local_,
        .scratch = services_.maskScratch,
        .forbidden = std::move(forbidden),
        .window = [this] { return window(); },
        .showingEntryPage =
            [this] {
                // A move to a fragment stays in the entry page's document (the engine
                // does not ask about it).
                return !disposed_ && page_ && normalizedUrl(page_->url()).adjusted(QUrl::RemoveFragment) == local_;
            }});
}

LantrelPlayer::~LantrelPlayer() {
    std::erase(retiredHosts(), this);
    // The page's deletion answers its pending disposal call: that answer must not reach
    // retire()'s release again.
    blockSignals(true);
    // The transfer may still hold downloads of the profile: it goes first, then the page,
    // then the profile.
    transfer_.reset();
    page_.reset();
    profile_.reset();
}

QWebEnginePage* LantrelPlayer::page() const { return page_.get(); }

void LantrelPlayer::setClock(LantrelClock clock) {
    clock_ = clock;
    transfer_->setClock(std::move(clock));
}

QWidget* LantrelPlayer::window() const {
    QWebEngineView* view = page_ ? QWebEngineView::forPage(page_.get()) : nullptr;
    return view && view->isVisible() ? view->window() : nullptr;
}

QWebEnginePage* LantrelPlayer::makePage(Topic topic, bool suspended) {
    if (page_) return page_.get();
    profile_ = std::make_unique<platform::ConfinedWebProfile>(folderOf(local_));
    page_ = std::make_unique<LantrelPage>(
        profile_->profile(),
        LantrelPage::Handlers{
            .navigation = [this](const QUrl& url, QWebEnginePage::NavigationType type,
                                 bool isMainFrame) { return decideNavigation(url, type, isMainFrame); },
            .chooseFiles = [this](QWebEnginePage::FileSelectionMode mode) { return chooseFiles(mode); },
            .consoleMessage = [this](const QString& message) { return consoleMessage(message); }});
    QWebEngineScriptCollection& scripts = page_->scripts();
    scripts.insert(userScript(QStringLiteral("lantrel-capture"), lantrelCaptureScript(token_),
                              QWebEngineScript::ApplicationWorld, true));
    scripts.insert(
        userScript(QStringLiteral("lantrel-start"), lantrelStartScript(topic), QWebEngineScript::MainWorld, false));
    scripts.insert(
        userScript(QStringLiteral("lantrel-relay"), lantrelRelayScript(), QWebEngineScript::MainWorld, true));
    suspended_ = suspended;

    connect(page_.get(), &QWebEnginePage::loadStarted, this, [this] { loading_ = true; });
    connect(page_.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        loading_ = false;
        if (!ok || disposed_) return;
        lastScript_.reset();  // a new document knows nothing yet
        sync(suspended_, true);
    });
    connect(profile_->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                if (download->page() != page_.get()) {
                    download->cancel();
                    return;
                }
                transfer_->offered(download);
            });
    if (services_.power)
        connect(services_.power, &platform::PowerStateMonitor::savingPowerChanged, this,
                [this] { sync(suspended_, false); });
    // Loading from here on: the engine reports the start only later, and a state sent in
    // between would reach the blank document before the entry page.
    loading_ = true;
    page_->load(local_);
    return page_.get();
}

bool LantrelPlayer::lowPower() const { return services_.power && services_.power->savingPower(); }

void LantrelPlayer::sync(bool suspended, bool ready) {
    suspended_ = suspended;
    if (!page_ || disposed_) return;
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const QString script = QStringLiteral("window.setCellSuspended?.(") + flag(suspended) + QStringLiteral(", ") +
                           flag(lowPower()) + QStringLiteral(")");
    if (script == lastScript_) return;
    if (!ready && loading_) return;  // the finished load sends the state
    lastScript_ = script;
    page_->runJavaScript(script);
}

bool LantrelPlayer::decideNavigation(const QUrl& url, int type, bool isMainFrame) {
    if (disposed_) return false;
    const LantrelNavigation decision =
        decideLantrelNavigation(url, type == QWebEnginePage::NavigationTypeLinkClicked, isMainFrame, local_, pages());
    switch (decision) {
        case LantrelNavigation::allow:
            return true;
        case LantrelNavigation::refuse:
            break;
        case LantrelNavigation::back:
            // After the engine's question has been answered: the back action may well
            // remove this host and its page.
            if (back_)
                QTimer::singleShot(0, this, [this] {
                    if (!disposed_) back_();
                });
            break;
        case LantrelNavigation::fullScreen:
            if (QWidget* shown = window()) platform::toggleFullScreen(shown);
            break;
        case LantrelNavigation::openInBrowser:
            if (services_.openInBrowser) services_.openInBrowser(url);
            break;
    }
    return false;
}

bool LantrelPlayer::consoleMessage(const QString& message) {
    if (!message.startsWith(token_)) return false;
    if (disposed_) return true;
    const std::optional<LantrelCaptureReport> report = parseCaptureReport(message, token_);
    if (!report) return true;
    if (report->kind == LantrelCaptureReport::Kind::mask) {
        transfer_->captured(report->blob, report->frame);
    } else if (normalizedUrl(QUrl(report->frame)).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) ==
               mriSubPage(local_)) {
        fileClickDeadline_ = clock_() + kFileClickLifetime;
        if (awaitingReport_) awaitingReport_->quit();
    }
    return true;
}

QStringList LantrelPlayer::chooseFiles(int mode) {
    if (!fileClickDeadline_ && !disposed_ && !awaitingReport_) {
        QEventLoop loop;
        QTimer::singleShot(kLateReportWait, &loop, &QEventLoop::quit);
        awaitingReport_ = &loop;
        QPointer<LantrelPlayer> self(this);
        choosingFiles_ = true;
        loop.exec();
        if (!self) return {};
        choosingFiles_ = false;
        awaitingReport_ = nullptr;
        if (releaseDue_) {
            deleteLater();
            return answerFiles({});
        }
    }
    const auto deadline = std::exchange(fileClickDeadline_, std::nullopt);
    QWidget* shown = window();
    if (disposed_ || !deadline || clock_() > *deadline || !shown) return answerFiles({});
    const bool multiple = mode == QWebEnginePage::FileSelectOpenMultiple;
    if (!multiple && mode != QWebEnginePage::FileSelectOpen) return answerFiles({});  // folders and saving: never
    // The engine waits for the answer: the dialog runs here, modal to the module's window.
    QPointer<QFileDialog> dialog =
        new QFileDialog(shown, multiple ? QStringLiteral("Том NIfTI или одна серия МРТ DICOM")
                                        : QStringLiteral("Маска в формате NIfTI"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    platform::useRussianFileListing(*dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    platform::keepDialogFolder(*dialog);
    // The page and this host are on the stack below the dialog's event loop: a retirement
    // meanwhile deletes neither until the dialog has returned.
    choosingFiles_ = true;
    QPointer<LantrelPlayer> self(this);
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    if (!self) return {};
    choosingFiles_ = false;
    QStringList chosen;
    if (dialog) {
        if (confirmed) chosen = dialog->selectedFiles();
        delete dialog;
    }
    if (releaseDue_) deleteLater();
    return answerFiles(disposed_ ? QStringList() : chosen);
}

QStringList LantrelPlayer::answerFiles(QStringList files) const {
    if (fileAnswerProbe_) fileAnswerProbe_(files);
    return files;
}

void LantrelPlayer::dispose() {
    if (disposed_) return;
    transfer_->dispose();
    disposed_ = true;
    fileClickDeadline_.reset();
    if (awaitingReport_) awaitingReport_->quit();
    if (services_.power) disconnect(services_.power, nullptr, this, nullptr);
    if (!page_) {
        emit disposed();
        return;
    }
    page_->triggerAction(QWebEnginePage::Stop);
    QPointer<LantrelPlayer> self(this);
    page_->runJavaScript(QStringLiteral("window.disposeCellAtlas?.()"), [self](const QVariant&) {
        if (self) emit self->disposed();
    });
}

void LantrelPlayer::retire() {
    if (retired_) return;
    retired_ = true;
    setParent(nullptr);
    retiredHosts().push_back(this);
    if (applicationClosing()) {
        // No event loop will run a later deletion: the page goes now, before its profile
        // and the application.
        dispose();
        releaseWhenDone();
        return;
    }
    connect(this, &LantrelPlayer::disposed, this, &LantrelPlayer::releaseWhenDone);
    QTimer::singleShot(disposalWaitTime, this, &LantrelPlayer::releaseWhenDone);
    const bool wasDisposed = disposed_;
    dispose();
    if (wasDisposed) releaseWhenDone();
}

void LantrelPlayer::releaseWhenDone() {
    if (choosingFiles_) {
        releaseDue_ = true;  // chooseFiles deletes the host once its dialog has returned
        return;
    }
    if (applicationClosing())
        delete this;
    else
        deleteLater();
}

void LantrelPlayer::releaseRetired() {
    applicationEnded = true;
    const std::vector<QPointer<LantrelPlayer>> hosts(retiredHosts().begin(), retiredHosts().end());
    for (const QPointer<LantrelPlayer>& host : hosts)
        if (host) host->releaseWhenDone();
    // No mask copy outlives the application's end.
    LantrelMaskTransfer::maskCopies().waitForDone();
}

void LantrelPlayer::setDisposalWait(std::chrono::milliseconds wait) { disposalWaitTime = wait; }

std::chrono::milliseconds LantrelPlayer::disposalWait() { return disposalWaitTime; }

}  // namespace varnholt
