#include "cabinet/cabinet_workspace.h"

#include <stdexcept>

namespace varnholt {

struct CabinetWorkspace::State {
    std::shared_ptr<OmbriskSession> session;
    std::optional<OmbriskSession::Pairing> pending;
    std::string subject;
    std::optional<CabinetCapabilities> capabilities;
    CabinetKind tab = CabinetKind::patients;
    std::vector<CabinetEntry> items;
    std::optional<CabinetEntry> selected;
    std::optional<std::string> next;
    bool limited = false;
    std::optional<CabinetDetail> detail;
    bool busy = false;
    QString note;
    std::optional<QByteArray> pdf;
    std::optional<QImage> preview;
    std::optional<OmbriskImages> images;
    bool personal = false;
    QString receiving;
};

CabinetWorkspace::CabinetWorkspace(CabinetSessionOptions options, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()) {
    state_->session = OmbriskSession::make(std::move(options));
}
CabinetWorkspace::~CabinetWorkspace() = default;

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
bool CabinetWorkspace::connected() const { return !state_->subject.empty() && state_->capabilities.has_value(); }
std::vector<CabinetKind> CabinetWorkspace::tabs() const { return {}; }
const std::shared_ptr<OmbriskSession>& CabinetWorkspace::session() const { return state_->session; }

void CabinetWorkspace::setNote(const QString&) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::closePDF() { throw std::logic_error("not built yet"); }
void CabinetWorkspace::closePreview() { throw std::logic_error("not built yet"); }
void CabinetWorkspace::connectAccount(const CabinetViewer&) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::list(CabinetKind, const CabinetViewer&, bool) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::choose(const CabinetEntry&, const CabinetViewer&) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::gallery(const CabinetViewer&, bool) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::fetchPain(std::string, std::string, const CabinetViewer&, QObject*, const platform::TaskHandle&,
                                 std::function<void(std::string)>, std::function<void(std::exception_ptr)>) {
    throw std::logic_error("not built yet");
}
void CabinetWorkspace::receive(std::vector<CabinetFile>, const CabinetViewer&) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::end(const CabinetViewer&) { throw std::logic_error("not built yet"); }
void CabinetWorkspace::clearSelection(const CabinetViewer&) { throw std::logic_error("not built yet"); }

}  // namespace varnholt
