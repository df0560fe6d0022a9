#include "shell/file_dialogs.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

#include "platform/app_paths.h"
#include "platform/russian_file_listing.h"
#include "platform/save_dialog.h"
#include "shell/file_routing.h"
#include "shell/lab_model.h"

namespace varnholt {

FileAndFolderDialog::FileAndFolderDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Открыть DICOM, МРТ или видео")) {
    // Qt's own dialog in its mode for several existing files: its views take a multiple
    // selection and its accept button is enabled for any selection of existing items,
    // folders included. Qt would go into a chosen folder on accepting; accept() below
    // takes the folder as part of the answer instead. Double click or Return on a folder
    // in the list still goes into it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    platform::useRussianFileListing(*this);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    // While a folder is selected Qt labels the button with its own "&Open" ("&Открыть" in
    // its Russian catalogue); files get the same word, so the label never changes.
    setLabelText(QFileDialog::Accept, QStringLiteral("&Открыть"));
}

void FileAndFolderDialog::accept() {
    const QStringList chosen = selectedFiles();  // the views' selection, else the typed names
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool parentFolderTyped = name && name->text() == QStringLiteral("..");
    const bool allExist =
        std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo::exists(path); });
    if (chosen.isEmpty() || parentFolderTyped || !allExist) {
        // Going up for "..", and the warning about a name that does not exist, are Qt's.
        QFileDialog::accept();
        return;
    }
    chosen_ = chosen;
    QDialog::accept();
}

void presentOpenDialog(QWidget* parent, LabModel& model) {
    auto* dialog = new FileAndFolderDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<LabModel> target(&model);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, target](int result) {
        if (!target) return;
        target->setOpenFileRequested(false);
        if (result == QDialog::Accepted) openChosenFiles(*target, dialog->chosen());
    });
    dialog->open();
}

void presentSaveDialog(QWidget* parent, LabModel& model) {
    QPointer<LabModel> target(&model);
    // The journal is encoded when the user confirms, not when the window was built, so
    // that the file holds the session as it is at the moment of saving.
    platform::presentJSONSaveDialog(
        parent, QStringLiteral("Сохранить разбор"), QString::fromUtf8(kDisplayName) + QStringLiteral("-notes.json"),
        [target](const QString& path) {
            if (target) target->exportJournal(path);
        },
        [target] {
            if (target) target->setExportRequested(false);
        });
}

}  // namespace varnholt
