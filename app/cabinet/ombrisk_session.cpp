#include "cabinet/ombrisk_session.h"

#include <stdexcept>

namespace varnholt {

struct OmbriskSession::State {
    CabinetSessionOptions options;
};

OmbriskSession::OmbriskSession(CabinetSessionOptions options) : state_(std::make_unique<State>(State{std::move(options)})) {}
OmbriskSession::~OmbriskSession() = default;
std::shared_ptr<OmbriskSession> OmbriskSession::make(CabinetSessionOptions options) {
    return std::shared_ptr<OmbriskSession>(new OmbriskSession(std::move(options)));
}
const CabinetEndpoint& OmbriskSession::endpoint() const { return state_->options.endpoint; }
void OmbriskSession::beginPairing(QObject*, const platform::TaskHandle&, std::function<void(Pairing)>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::waitForApproval(QObject*, const platform::TaskHandle&, std::function<void(std::string)>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::get(std::string, CabinetQuery, QObject*, const platform::TaskHandle&, std::function<void(std::string)>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::ownImages(QObject*, const platform::TaskHandle&, std::function<void(OmbriskImages)>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::doctorImages(int64_t, QObject*, const platform::TaskHandle&, std::function<void(OmbriskImages)>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::download(std::string, std::filesystem::path, std::optional<int64_t>, std::optional<std::string>, QObject*, const platform::TaskHandle&, std::function<void()>, OnError) { throw std::logic_error("not built yet"); }
void OmbriskSession::disconnect(QObject*, std::function<void(bool)>) { throw std::logic_error("not built yet"); }

}  // namespace varnholt
