#include "field/field_import_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "field/field_stage.h"
#include "platform/app_paths.h"
#include "platform/dialog_folder.h"
#include "platform/russian_file_listing.h"
#include "reconstruction/mri_segmentation.h"

namespace varnholt {

QString maskImportMessage(const MRISegmentation& mask) {
    return QStringLiteral("Сетка совпала. Меток в файле · ") + QString::number(mask.labels.size()) +
           QStringLiteral(
               ". По координатам нельзя проверить пациента, серию и смысл меток. Применяйте только "
               "разметку текущей серии и сверьте её по срезам.");
}

FieldImportDialogs::FieldImportDialogs(FieldStage& stage, QWidget* host) : QObject(host), stage_(stage), host_(host) {
    connect(&stage_, &FieldStage::importChanged, this, &FieldImportDialogs::refresh);
    refresh();
}

void FieldImportDialogs::refresh() {
    const FieldImport& import = stage_.import();
    if (import.presented && !fileDialog_) presentFileDialog();
    if (!import.presented && fileDialog_) {
        // Closed by the stage, not by the doctor: no outcome to report.
        QFileDialog* dialog = fileDialog_;
        fileDialog_ = nullptr;
        dialog->close();
    }
    if (confirmation_ && import.pending != confirming_) {
        QMessageBox* box = confirmation_;
        confirmation_ = nullptr;
        confirming_.reset();
        box->close();
    }
    if (import.pending && !confirmation_) presentConfirmation();
}

void FieldImportDialogs::presentFileDialog() {
    auto* dialog = new QFileDialog(host_, QStringLiteral("Маска NIfTI-1 этой серии"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    platform::useRussianFileListing(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Every file may be chosen: the reader says what is wrong with one it cannot take.
    dialog->setNameFilter(QStringLiteral("Все файлы (*)"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Выбрать"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    platform::keepDialogFolder(*dialog);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (fileDialog_ != dialog) return;
        fileDialog_ = nullptr;
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted)
            stage_.importDismissed();
        else if (chosen.isEmpty())
            stage_.importFailed();
        else
            stage_.importChosen(localPath(chosen.front()));
    });
    fileDialog_ = dialog;
    dialog->open();
}

void FieldImportDialogs::presentConfirmation() {
    confirming_ = stage_.import().pending;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Подтвердите источник маски"),
                                maskImportMessage(*confirming_), QMessageBox::NoButton, host_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Installing a mask of another patient is the mistake this asks about: Return presses
    // neither button (Space presses the focused one), Escape cancels. A button of the
    // accept role would be made the default when the box is shown, so the confirmation
    // answers yes instead.
    QPushButton* confirm = box->addButton(QStringLiteral("Это та же серия МРТ"), QMessageBox::YesRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    confirm->setAutoDefault(false);
    cancel->setAutoDefault(false);
    box->setEscapeButton(cancel);
    connect(box, &QDialog::finished, this, [this, box, confirm] {
        if (confirmation_ != box) return;
        confirmation_ = nullptr;
        confirming_.reset();
        if (box->clickedButton() == confirm)
            stage_.confirmImport();
        else
            stage_.dismissImport();
    });
    confirmation_ = box;
    confirm_ = confirm;
    cancel_ = cancel;
    box->open();
}

}  // namespace varnholt
