#pragma once
// The two dialogs of the main window's content, presented while the model asks for them
// (`openFileRequested`, `exportRequested`) and setting the request back when they close.
// Both are window-modal and return at once; their answer arrives on the event loop.
#include <QFileDialog>
#include <QStringList>

namespace varnholt {

class LabModel;

/// A file dialog in which files and folders are chosen together, several at once.
class FileAndFolderDialog final : public QFileDialog {
    Q_OBJECT

public:
    explicit FileAndFolderDialog(QWidget* parent);

    /// What was chosen, in the dialog's order.
    const QStringList& chosen() const { return chosen_; }

    void accept() override;

private:
    QStringList chosen_;
};

/// "Открыть DICOM, МРТ или видео…": the chosen files go through the file routing.
void presentOpenDialog(QWidget* parent, LabModel& model);

/// "Сохранить разбор…": the training journal as it stands when the user confirms, written
/// to the chosen file.
void presentSaveDialog(QWidget* parent, LabModel& model);

}  // namespace varnholt
