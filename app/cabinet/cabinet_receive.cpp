// Receiving files: each offered file downloaded, checked by the session, into a private
// job folder of the scratch area under the names "0", "1", …; a single PDF or photo is
// previewed here, anything else goes to the DICOM viewer, which then owns the folder.
#include <QPointer>
#include <algorithm>
#include <system_error>

#include "cabinet/cabinet_file_sniff.h"
#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"

namespace fs = std::filesystem;

namespace varnholt {

/// One receive job's files and its private folder, which goes with the job unless the
/// viewer took it over.
struct CabinetWorkspace::Receipt {
    std::vector<CabinetFile> files;
    std::shared_ptr<OmbriskSession> session;
    fs::path folder;              ///< empty until made
    std::vector<fs::path> local;  ///< the files downloaded so far, in list order
    bool handedOver = false;

    ~Receipt() { removeFolder(); }
    void removeFolder() {
        if (handedOver || folder.empty()) return;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        folder.clear();
    }
};

void CabinetWorkspace::receive(std::vector<CabinetFile> files, const CabinetViewer& viewer) {
    const std::optional<CabinetCapabilities>& roles = state_->capabilities;
    const bool allowed = state_->personal ? roles && roles->patient
                                          : state_->selected && state_->selected->kind != CabinetKind::projects &&
                                                roles && roles->doctor;
    if (!allowed || state_->busy || viewer.busy() || files.empty()) return;
    std::vector<CabinetFile> offered;
    if (state_->images) offered = state_->images->files;
    if (state_->detail) offered.insert(offered.end(), state_->detail->files.begin(), state_->detail->files.end());
    const auto isOffered = [&](const CabinetFile& file) {
        return std::find(offered.begin(), offered.end(), file) != offered.end();
    };
    if (!std::all_of(files.begin(), files.end(), isOffered)) return;

    auto receipt = std::make_shared<Receipt>();
    receipt->files = std::move(files);
    receipt->session = state_->session;
    start(
        viewer,
        [this, receipt](const Run& run) {
            receipt->folder = run.viewer.makeJobFolder();
            download(run, receipt, 0);
        },
        [receipt] { receipt->removeFolder(); });
}

void CabinetWorkspace::download(const Run& run, std::shared_ptr<Receipt> receipt, std::size_t index) {
    const std::size_t count = receipt->files.size();
    if (index == count) {
        openReceived(run, std::move(receipt));
        return;
    }
    if (stopped(run)) return;
    assign(state_->receiving, QStringLiteral("Загрузка файла %1 из %2").arg(index + 1).arg(count),
           &CabinetWorkspace::receivingChanged);
    const CabinetFile& file = receipt->files[index];
    const fs::path local = receipt->folder / std::to_string(index);
    receipt->session->download(file.path, local, file.bytes, file.sha256, this, run.task,
                               resume(run,
                                      [this, run, receipt, index, local] {
                                          receipt->local.push_back(local);
                                          download(run, receipt, index + 1);
                                      }),
                               failure(run));
}

void CabinetWorkspace::openReceived(const Run& run, std::shared_ptr<Receipt> receipt) {
    if (receipt->local.size() == 1) {
        ReceivedPreview shown = previewOf(receipt->local.front());
        if (shown.pdf || shown.photo) {
            if (shown.pdf) assign(state_->pdf, std::move(shown.pdf), &CabinetWorkspace::pdfChanged);
            if (shown.photo) assign(state_->preview, std::move(shown.photo), &CabinetWorkspace::previewChanged);
            finish(run);
            return;
        }
    }
    handOver(run, std::move(receipt));
}

void CabinetWorkspace::handOver(const Run& run, std::shared_ptr<Receipt> receipt) {
    // From here on the folder is the viewer's.
    receipt->handedOver = true;
    const QPointer<CabinetWorkspace> self(this);
    run.viewer.openCabinetFiles(
        receipt->local, receipt->folder,
        [self, run](std::optional<QUuid> generation) {
            if (!self) return;
            const bool cancelled = run.task.cancelled();
            if (!generation) {
                if (!cancelled)
                    self->setNote(
                        QStringLiteral("В выбранных файлах не найдены доступные снимки DICOM, PNG, JPEG или PDF."));
            } else if (cancelled) {
                // Whoever cancelled the job cleared the selection: the study it opened goes too.
                if (run.viewer.studyGeneration() == *generation) run.viewer.clear();
            } else {
                self->state_->privateStudy = *generation;
                run.viewer.showDICOM();
            }
            self->finish(run);
        },
        run.task.token());
}

}  // namespace varnholt
