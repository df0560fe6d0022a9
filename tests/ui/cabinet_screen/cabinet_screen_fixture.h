#pragma once
// The cabinet screen over a fake of the root model: a real cabinet workspace, a real case
// store on an in-memory keyring, a viewer that records what it is asked, and the section
// switches and the browser replaced by recorders.
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cases/case_store_fixture.h"
#include "cases/patient_workspace.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_entry_column.h"
#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "cabinet_standin.h"
#include "../../app/spin_until.h"
#include "theme/corvasse_button.h"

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
        viewer.openCabinetFiles = [this](auto files, auto, auto answer, auto) {
            handedOver.push_back(files.size());
            answer(std::nullopt);
        };
        viewer.makeJobFolder = [this] {
            const std::filesystem::path job = folder_.root() / ("job-" + std::to_string(++jobFolders));
            std::filesystem::create_directory(job);
            std::filesystem::permissions(job, std::filesystem::perms::owner_all);
            return job;
        };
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
    ResourceLocator resources() override {
        return [this](std::string_view name, std::string_view extension) -> std::optional<std::filesystem::path> {
            const std::filesystem::path file =
                bundle / (std::string(name) + "." + std::string(extension));
            if (!std::filesystem::exists(file)) return std::nullopt;
            return file;
        };
    }

    bool cabinetSection = true;
    std::function<void()> onShowCabinet;
    int viewerClears = 0;
    std::vector<QUrl> opened;
    /// Where resources() finds the program's files: the build's bundle.
    std::filesystem::path bundle = VARNHOLT_BUNDLE_DIR;
    /// How many files each hand-over to the DICOM viewer carried.
    std::vector<std::size_t> handedOver;
    int jobFolders = 0;

    /// The folder the case store keeps its vault under.
    std::filesystem::path caseFolder() const { return folder_.folder(); }

private:
    CabinetWorkspace cabinet_;
    CaseStoreFolder folder_;
    std::unique_ptr<PatientWorkspace> store_;
};

/// The whole cabinet screen in a window over a workspace on the loopback stand-in.
struct CabinetScreenOnStandIn : ::testing::Test {
    CabinetStandIn standIn;
    FakeCabinetScreenModel model{quickCabinetOptions(standIn)};
    CabinetWorkspaceView view{model};

    void SetUp() override {
        view.resize(1400, 900);
        view.show();
    }

    bool idle() { return !model.cabinet().busy(); }

    /// Presses "Подключить аккаунт" and waits for the approval link.
    void startPairing() {
        view.connectionPanel()->connectButton()->click();
        ASSERT_TRUE(spinUntil([&] { return model.cabinet().pending().has_value(); }));
    }
    void connectAs(const StandInAccount& account) {
        startPairing();
        standIn.approve(standIn.pairs().back(), account);
        ASSERT_TRUE(spinUntil([&] { return model.cabinet().connected() && idle(); }));
    }
    /// Opens the tab at `tab` and chooses its entry titled `title`, waiting for the job.
    void chooseEntry(std::size_t tab, const QString& title) {
        CabinetEntryColumn* column = view.entryColumn();
        ASSERT_LT(tab, column->tabButtons().size());
        if (model.cabinet().tab() != model.cabinet().tabs()[tab]) {
            column->tabButtons()[tab]->click();
            ASSERT_TRUE(spinUntil([&] { return model.cabinet().tab() == model.cabinet().tabs()[tab] && idle(); }));
        }
        for (CabinetPlainButton* row : column->rowButtons()) {
            if (row->accessibleName() != title) continue;
            row->click();
            ASSERT_TRUE(spinUntil([&] { return model.cabinet().selected() && idle(); }));
            return;
        }
        FAIL() << "no entry " << title.toStdString();
    }
    /// Presses "Мои снимки" and waits for the list.
    void showOwnImages() {
        view.entryColumn()->ownImagesButton()->click();
        ASSERT_TRUE(spinUntil([&] { return model.cabinet().images().has_value() && idle(); }));
    }
};

}  // namespace varnholt::test
