// The workspace's fields, what the screens write, and the two synchronous operations that
// tear state down: ending the session and clearing the selection.
#include "cabinet/cabinet_workspace.h"

#include <utility>

#include "cabinet/cabinet_workspace_state.h"

namespace varnholt {

// Creates the session and holds the state that the operations share, much of it changed through
// assign(), which signals only a real change. end() swaps the session, empties the account's
// fields and then calls clearSelection(), which closes the cabinet's study, outdates the running
// job and cancels it. fail() comes through end() when the session has expired or the workspace is
// not connected.
CabinetWorkspace::CabinetWorkspace(CabinetSessionOptions options, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    state_->session = OmbriskSession::make(state_->options);
}

// Cancels while state_ still exists. A job still queued by start() is dropped by Qt, because this
// object is its context.
CabinetWorkspace::~CabinetWorkspace() { state_->job.cancel(); }

// The getters returning references point into state_, so a later operation changes what the caller
// sees; copy a value that must outlast it.
const std::optional<OmbriskSession::Pairing>& CabinetWorkspace::pending() const { return state_->pending; }
const std::string& CabinetWorkspace::subject() const { return state_->subject; }
const std::optional<CabinetCapabilities>& CabinetWorkspace::capabilities() const { return state_->capabilities; }
CabinetKind CabinetWorkspace::tab() const { return state_->tab; }
const std::vector<CabinetEntry>& CabinetWorkspace::items() const { return state_->items; }
const std::optional<CabinetEntry>& CabinetWorkspace::selected() const { return state_->selected; }
const std::optional<std::string>& CabinetWorkspace::next() const { return state_->next; }
bool CabinetWorkspace::limited() const { return state_->limited; }
const std::optional<CabinetDetail>& CabinetWorkspace::detail() const { return state_->detail; }
bool CabinetWorkspace::busy() const { return state_->busy; }
const QString& CabinetWorkspace::note() const { return state_->note; }
const std::optional<QByteArray>& CabinetWorkspace::pdf() const { return state_->pdf; }
const std::optional<QImage>& CabinetWorkspace::preview() const { return state_->preview; }
const std::optional<OmbriskImages>& CabinetWorkspace::images() const { return state_->images; }
bool CabinetWorkspace::personal() const { return state_->personal; }
const QString& CabinetWorkspace::receiving() const { return state_->receiving; }
const std::shared_ptr<OmbriskSession>& CabinetWorkspace::session() const { return state_->session; }

// assign() compares this before and after each change. When end() clears the subject it turns
// false, and clearing the capabilities keeps it false, so connectedChanged is emitted once.
bool CabinetWorkspace::connected() const { return !state_->subject.empty() && state_->capabilities.has_value(); }

// An account with neither role gets an empty list, which makes list() and choose() return at once.
std::vector<CabinetKind> CabinetWorkspace::tabs() const {
    if (!state_->capabilities) return {};
    std::vector<CabinetKind> kinds;
    if (state_->capabilities->doctor) kinds = {CabinetKind::patients, CabinetKind::charts, CabinetKind::plans};
    if (state_->capabilities->researcher) kinds.push_back(CabinetKind::projects);
    return kinds;
}

void CabinetWorkspace::setNote(const QString& note) { assign(state_->note, note, &CabinetWorkspace::noteChanged); }
void CabinetWorkspace::closePDF() { assign(state_->pdf, {}, &CabinetWorkspace::pdfChanged); }
void CabinetWorkspace::closePreview() { assign(state_->preview, {}, &CabinetWorkspace::previewChanged); }

// Compares pairings by approvalURL and expiresAt alone; one that differs elsewhere is not stored.
void CabinetWorkspace::setPending(std::optional<OmbriskSession::Pairing> pending) {
    const auto same = [](const OmbriskSession::Pairing& a, const OmbriskSession::Pairing& b) {
        return a.approvalURL == b.approvalURL && a.expiresAt == b.expiresAt;
    };
    // The dereferences are reached only when both sides hold a value: unequal presence fails the
    // first test, and two empty ones stop at !pending.
    if (pending.has_value() == state_->pending.has_value() && (!pending || same(*pending, *state_->pending))) return;
    state_->pending = std::move(pending);
    emit pendingChanged();
}

void CabinetWorkspace::end(const CabinetViewer& viewer) {
    // The new session is in place before the first signal, so listeners never read the old one;
    // `old` keeps that one for the disconnect below.
    const std::shared_ptr<OmbriskSession> old = std::exchange(state_->session, OmbriskSession::make(state_->options));
    // Must come before clearSelection(), which returns early while a pairing is pending and would
    // leave the job running.
    setPending(std::nullopt);
    assign(state_->subject, {}, &CabinetWorkspace::subjectChanged);
    assign(state_->capabilities, {}, &CabinetWorkspace::capabilitiesChanged);
    assign(state_->items, {}, &CabinetWorkspace::itemsChanged);
    assign(state_->next, {}, &CabinetWorkspace::nextChanged);
    assign(state_->limited, false, &CabinetWorkspace::limitedChanged);
    setNote({});
    clearSelection(viewer);
    // Read after clearSelection() has renewed it; an earlier value would never match in the
    // callback.
    const QUuid revision = state_->revision;
    // The revocation finishes in the background and is never waited for; it speaks up only
    // when nothing else was shown and no job started since.
    old->disconnect(this, [this, revision](bool confirmed) {
        // fail() sets its text after end() returns, so a failure's note is not overwritten here.
        if (confirmed || state_->revision != revision || !state_->note.isEmpty()) return;
        setNote(QStringLiteral("Локальный сеанс закрыт. Отзыв подключения на сервере не подтверждён."));
    });
}

void CabinetWorkspace::clearSelection(const CabinetViewer& viewer) {
    // Closes the study only if it is still the one the cabinet opened; if another has replaced it,
    // the generations differ and it stays.
    if (state_->privateStudy && *state_->privateStudy == viewer.studyGeneration()) viewer.clear();
    state_->privateStudy.reset();
    assign(state_->selected, {}, &CabinetWorkspace::selectedChanged);
    assign(state_->detail, {}, &CabinetWorkspace::detailChanged);
    assign(state_->pdf, {}, &CabinetWorkspace::pdfChanged);
    assign(state_->preview, {}, &CabinetWorkspace::previewChanged);
    assign(state_->images, {}, &CabinetWorkspace::imagesChanged);
    assign(state_->personal, false, &CabinetWorkspace::personalChanged);
    assign(state_->receiving, {}, &CabinetWorkspace::receivingChanged);
    // A pending pairing goes on: the connect job is not interrupted.
    if (state_->pending) return;
    // Renewed before the cancel, so the old job's finish() finds its token outdated and neither
    // reports nor resets the fields of a newer job.
    state_->revision = QUuid::createUuid();
    std::exchange(state_->job, {}).cancel();
    // Cleared here because finish() returns early for the outdated job.
    assign(state_->busy, false, &CabinetWorkspace::busyChanged);
}

}  // namespace varnholt
