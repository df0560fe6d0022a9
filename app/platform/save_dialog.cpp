/*
 * Builds a file dialog on the heap, sets it up, opens it without blocking and hands the outcome to
 * the caller's two callbacks from one handler of the finished signal. The JSON variant only fills
 * in the filter and suffix and passes everything else on.
 */
#include "platform/save_dialog.h"

#include <QStringList>

#include "platform/dialog_folder.h"
#include "platform/russian_file_listing.h"

namespace varnholt::platform {

QFileDialog* presentSaveDialog(QWidget* parent, const QString& title, const QString& fileName,
                               const QString& nameFilter, const QString& suffix,
                               std::function<void(const QString& path)> save, std::function<void()> closed) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The native dialog must be off by now: this call looks for the tree view among the dialog's
    // child widgets and leaves the columns alone when there is none.
    useRussianFileListing(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilter);
    dialog->setDefaultSuffix(suffix);
    keepDialogFolder(*dialog);
    dialog->selectFile(fileName);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, save = std::move(save), closed = std::move(closed)](int result) {
                         // Copied before either callback runs, so nothing `closed` does to the
                         // dialog can change the path that `save` receives.
                         const QStringList files = dialog->selectedFiles();
                         if (closed) closed();
                         if (result == QDialog::Accepted && !files.isEmpty() && save) save(files.front());
                     });
    dialog->open();
    // The pointer is good only until the dialog closes, because WA_DeleteOnClose then frees it.
    return dialog;
}

QFileDialog* presentJSONSaveDialog(QWidget* parent, const QString& title, const QString& fileName,
                                   std::function<void(const QString& path)> save, std::function<void()> closed) {
    return presentSaveDialog(parent, title, fileName, QStringLiteral("JSON (*.json)"), QStringLiteral("json"),
                             std::move(save), std::move(closed));
}

}  // namespace varnholt::platform
