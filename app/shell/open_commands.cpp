/*
 * Links the root model's open requests to a dialog presenter that answers later through a
 * callback. The DICOM viewer hands over its panel settings directly, while the other two requests
 * are flags on the root model. Since a dialog may outlive the objects that asked for it, the flag
 * handlers hold weak pointers and check them again when the answer comes.
 */
#include "shell/open_commands.h"

#include <QPointer>

#include <filesystem>
#include <vector>

#include "platform/app_paths.h"
#include "shell/file_routing.h"
#include "shell/lab_model.h"
#include "workspace/dicom_open_panel.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// Keeps the order of the dialog's answer.
std::vector<std::filesystem::path> locations(const QStringList& paths) {
    std::vector<std::filesystem::path> result;
    result.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) result.push_back(localPath(path));
    return result;
}

}  // namespace

void connectOpenDialogs(LabModel& model, QObject* context, OpenDialogPresenter present) {
    QPointer<QObject> alive(context);
    model.dicom().setOpenPanel([present, alive](const DICOMOpenPanelSettings& settings,
                                                std::function<void(std::vector<std::filesystem::path>)> confirmed) {
        // The panel function is stored in the viewer, beyond the reach of automatic disconnection,
        // so the context is checked by hand.
        if (!alive) return;
        present(studyRequest(settings), [confirmed = std::move(confirmed)](const QStringList& chosen) {
            if (!chosen.isEmpty()) confirmed(locations(chosen));
        });
    });

    QPointer<LabModel> target(&model);
    QObject::connect(&model, &LabModel::openFileRequestedChanged, context, [present, target] {
        // The signal also reports the flag being cleared; that case must not show a second dialog.
        if (!target || !target->openFileRequested()) return;
        present(anyFileRequest(), [target](const QStringList& chosen) {
            if (!target) return;
            // Cleared before the files are opened, so the request is already over while they load.
            target->setOpenFileRequested(false);
            openFiles(*target, chosen);
        });
    });
    QObject::connect(&model, &LabModel::openVolumeRequestedChanged, context, [present, target] {
        if (!target || !target->openVolumeRequested()) return;
        present(niftiVolumeRequest(), [target](const QStringList& chosen) {
            if (!target) return;
            target->setOpenVolumeRequested(false);
            // The dialog also lists every file: what is chosen in it is read as a volume.
            if (!chosen.isEmpty()) openVolume(*target, chosen.front());
        });
    });
}

}  // namespace varnholt
