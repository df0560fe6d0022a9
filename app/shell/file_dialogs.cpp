#include "shell/file_dialogs.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "platform/app_paths.h"
#include "platform/dialog_folder.h"
#include "platform/russian_file_listing.h"
#include "platform/save_dialog.h"
#include "shell/lab_model.h"

namespace varnholt {

FileAndFolderDialog::FileAndFolderDialog(QWidget* parent) : FileAndFolderDialog(anyFileRequest(), parent) {}

FileAndFolderDialog::FileAndFolderDialog(const OpenDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, request.title), foldersAnswer_(request.foldersSelectable) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    platform::useRussianFileListing(*this);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (request.filesSelectable) {
        // Qt's own dialog in its mode for existing files: its views take a multiple
        // selection and its accept button is enabled for any selection of existing items,
        // folders included. Qt would go into a chosen folder on accepting; accept() below
        // takes the folder as part of the answer instead, where folders are answers.
        // Double click or Return on a folder in the list still goes into it.
        setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        // Folders only: with nothing selected the folder shown is the answer.
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        if (request.multipleSelection)
            for (auto* view : findChildren<QAbstractItemView*>())
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (!request.nameFilters.isEmpty()) setNameFilters(request.nameFilters);
    setLabelText(QFileDialog::Accept, request.confirmLabel);
    keepConfirmLabel(request.confirmLabel);
}

void FileAndFolderDialog::keepConfirmLabel(const QString& label) {
    // While a folder is selected among files Qt puts its own "&Open" ("&Открыть" in its
    // Russian catalogue) on the accept button whenever the selection or the typed name
    // changes. Queued after Qt's own reaction, this puts the request's word back before
    // the button is drawn again.
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!accept) return;
    const auto restore = [accept, label] {
        if (accept->text() != label) accept->setText(label);
    };
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, accept, restore, Qt::QueuedConnection);
    for (auto* view : findChildren<QAbstractItemView*>())
        if (QItemSelectionModel* selection = view->selectionModel()) {
            connect(selection, &QItemSelectionModel::selectionChanged, accept, restore, Qt::QueuedConnection);
            connect(selection, &QItemSelectionModel::currentChanged, accept, restore, Qt::QueuedConnection);
        }
}

void FileAndFolderDialog::accept() {
    const QStringList chosen = selectedFiles();  // the views' selection, else the typed names
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool parentFolderTyped = name && name->text() == QStringLiteral("..");
    const bool allExist =
        std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo::exists(path); });
    const bool folderRefused = !foldersAnswer_ && std::any_of(chosen.begin(), chosen.end(), [](const QString& path) {
        return QFileInfo(path).isDir();
    });
    if (chosen.isEmpty() || parentFolderTyped || !allExist || folderRefused) {
        // Going up for "..", into a folder where folders are no answer, and the warning
        // about a name that does not exist, are Qt's.
        QFileDialog::accept();
        return;
    }
    chosen_ = chosen;
    QDialog::accept();
}

OpenDialogPresenter presentOpenDialogs(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    return [owner](const OpenDialogRequest& request, std::function<void(QStringList)> closed) {
        auto* dialog = new FileAndFolderDialog(request, owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        platform::keepDialogFolder(*dialog, request.startFolder.value_or(QString()));
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, closed = std::move(closed)](int result) {
            if (closed) closed(result == QDialog::Accepted ? dialog->chosen() : QStringList());
        });
        dialog->open();
    };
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
