#pragma once
// The cabinet screen over a fake of the root model: a real cabinet workspace, a real case
// store on an in-memory keyring, a viewer that records what it is asked, and the section
// switches and the browser replaced by recorders.
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cases/case_store_fixture.h"
#include "cases/patient_workspace.h"
#include "cabinet_standin.h"

namespace varnholt::test {

/// A session on `standIn` with short time limits and polls a few milliseconds apart.
inline CabinetSessionOptions quickCabinetOptions(const CabinetStandIn& standIn) {
    CabinetSessionOptions options;
    options.endpoint = standIn.endpoint();
    options.timeouts.stall = std::chrono::milliseconds(3000);
    options.timeouts.revokeStall = std::chrono::milliseconds(1000);
    options.timeouts.exchange = std::chrono::milliseconds(8000);
    options.timeouts.download = std::chrono::milliseconds(15000);
    options.pollWait = [](int) { return std::chrono::milliseconds(3); };
    return options;
}

class FakeCabinetScreenModel final : public CabinetScreenModel {
public:
    explicit FakeCabinetScreenModel(CabinetSessionOptions options = {})
        : cabinet_(std::move(options)), store_(folder_.open()) {}

    CabinetWorkspace& cabinet() override { return cabinet_; }
    PatientWorkspace& patients() override { return *store_; }
    CabinetViewer viewer() override {
        CabinetViewer viewer;
        viewer.studyGeneration = [] { return QUuid(); };
        viewer.busy = [] { return false; };
        viewer.clear = [this] { ++viewerClears; };
        viewer.openCabinetFiles = [](auto, auto, auto answer, auto) { answer(std::nullopt); };
        viewer.makeJobFolder = [this] { return folder_.root() / "job"; };
        viewer.showDICOM = [] {};
        return viewer;
    }
    bool cabinetShown() const override { return cabinetSection; }
    void showCabinet() override {
        cabinetSection = true;
        if (onShowCabinet) onShowCabinet();
    }
    void showPatients() override { cabinetSection = false; }
    void openInBrowser(const QUrl& address) override { opened.push_back(address); }

    bool cabinetSection = true;
    std::function<void()> onShowCabinet;
    int viewerClears = 0;
    std::vector<QUrl> opened;

private:
    CabinetWorkspace cabinet_;
    CaseStoreFolder folder_;
    std::unique_ptr<PatientWorkspace> store_;
};

}  // namespace varnholt::test
