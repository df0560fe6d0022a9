#pragma once
// The program's open dialogs and the journal's save dialog: Qt's own dialogs (Russian
// through Qt's catalogue), window-modal, returning at once; their answer arrives on the
// event loop. They open in the folder last used, else in the home folder.
#include <QFileDialog>
#include <QStringList>

#include "shell/open_dialog_request.h"

namespace varnholt {

class LabModel;

/// A file dialog in which files and folders are chosen together, several at once, or
/// what `request` allows: folders only, files only, one item.
class FileAndFolderDialog final : public QFileDialog {
    Q_OBJECT

public:
    /// The File menu's dialog (anyFileRequest).
    explicit FileAndFolderDialog(QWidget* parent);
    FileAndFolderDialog(const OpenDialogRequest& request, QWidget* parent);

    /// What was chosen, in the dialog's order.
    const QStringList& chosen() const { return chosen_; }

    void accept() override;

private:
    /// The accept button reads `label` whatever is selected.
    void keepConfirmLabel(const QString& label);

    QStringList chosen_;
    bool foldersAnswer_ = true;
};

/// Shows each request as a FileAndFolderDialog over `parent` that deletes itself when it
/// closes; it starts in the request's folder, else where the last dialog chose.
OpenDialogPresenter presentOpenDialogs(QWidget* parent);

/// "Сохранить разбор…": the training journal as it stands when the user confirms, written
/// to the chosen file.
void presentSaveDialog(QWidget* parent, LabModel& model);

}  // namespace varnholt
