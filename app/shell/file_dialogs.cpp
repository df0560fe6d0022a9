#include "shell/file_dialogs.h"

#include <QAbstractItemView>
#include <QPointer>

#include "shell/app_paths.h"
#include "shell/file_routing.h"
#include "shell/lab_model.h"

namespace varnholt {

FileAndFolderDialog::FileAndFolderDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Открыть DICOM, МРТ или видео")) {
    // Qt's own dialog: its folder mode lists files too, and its views take a multiple
    // selection; accept() below hands over whatever is selected.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, false);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileAndFolderDialog::accept() {
    chosen_ = selectedFiles();
    if (chosen_.isEmpty()) return;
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
    auto* dialog = new QFileDialog(parent, QStringLiteral("Сохранить разбор"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(QString::fromUtf8(kDisplayName) + QStringLiteral("-notes.json"));
    QPointer<LabModel> target(&model);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, target](int result) {
        if (!target) return;
        target->setExportRequested(false);
        const QStringList files = dialog->selectedFiles();
        // The journal is encoded now, not when the window was built, so that the file
        // holds the session as it is at the moment of saving.
        if (result == QDialog::Accepted && !files.isEmpty()) target->exportJournal(files.front());
    });
    dialog->open();
}

}  // namespace varnholt
