#pragma once
// The cabinet screen over a fake of the root model: a real cabinet workspace, a real case
// store on an in-memory keyring, a viewer that records what it is asked, and the section
// switches and the browser replaced by recorders.
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cases/case_store_fixture.h"
#include "cases/patient_workspace.h"

namespace varnholt::test {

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
