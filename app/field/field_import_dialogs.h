#pragma once
// The two dialogs of the mask import, window-modal over `host`: the file dialog while the
// stage presents its importer (Qt's own, listing in Russian, any file choosable: the
// reader checks what it is), and the confirmation of the mask read, which names how many
// labels the file holds and that its grid is all that could be checked. Each dialog hands
// its outcome to the stage; a dialog the stage no longer wants is closed.
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace varnholt {

class FieldStage;
struct MRISegmentation;

/// "Сетка совпала. Меток в файле · 5. По координатам нельзя проверить …": the
/// confirmation's message for a mask read.
QString maskImportMessage(const MRISegmentation& mask);

class FieldImportDialogs final : public QObject {
    Q_OBJECT

public:
    /// `stage` must outlive the dialogs, which live as long as `host`.
    FieldImportDialogs(FieldStage& stage, QWidget* host);

    /// The file dialog shown, or null.
    QFileDialog* fileDialog() const { return fileDialog_; }
    /// The confirmation shown, or null.
    QMessageBox* confirmation() const { return confirmation_; }
    /// Its buttons, while it is shown.
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void refresh();
    void presentFileDialog();
    void presentConfirmation();

    FieldStage& stage_;
    QWidget* host_;
    QPointer<QFileDialog> fileDialog_;
    QPointer<QMessageBox> confirmation_;
    std::shared_ptr<const MRISegmentation> confirming_;  ///< the mask the confirmation is for
    QPointer<QPushButton> confirm_;
    QPointer<QPushButton> cancel_;
};

}  // namespace varnholt
