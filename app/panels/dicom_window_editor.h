#pragma once
// The window editor: the level and width of the active pane's window typed as numbers in
// the user's locale (a Russian locale reads and shows a decimal comma). It opens on the
// active pane's window and writes nothing until "Применить", which takes a linear window
// (the SIGMOID and LINEAR_EXACT flags cleared) of width at least 1, renders the 3D image
// anew in 3D, and closes. Outside the compare mode the active pane is the first pane.
#include <QDialog>
#include <QLocale>
#include <QString>

#include <optional>

#include "dicom/dicom_window.h"

class QLineEdit;

namespace varnholt {

class CorvasseButton;
class DICOMWorkspace;

/// A number typed in `locale`; none for text that is not one (an empty field included).
std::optional<double> parseWindowNumber(const QString& text, const QLocale& locale);
/// `value` as the field shows it in `locale`.
QString windowNumberText(double value, const QLocale& locale);
/// "Применить" is offered only for finite numbers and a width of at least 1.
bool windowEditorCanApply(double center, double width);
/// The window "Применить" writes: linear, its width raised to 1 at least.
DICOMWindow typedWindow(double center, double width);
/// Writes the typed window into the active pane; in 3D renders the volume again.
void applyTypedWindow(DICOMWorkspace& workspace, double center, double width);

class DICOMWindowEditor final : public QDialog {
    Q_OBJECT

public:
    /// The editor over `workspace`, which must outlive it; the fields show the active
    /// pane's window.
    explicit DICOMWindowEditor(DICOMWorkspace* workspace, QWidget* parent = nullptr);

    /// The numbers the fields hold now (NaN while a field holds no number).
    double center() const { return center_; }
    double width() const { return width_; }

    /// "Применить": writes the window and closes; nothing while it is disabled.
    void applyAndClose();

    QLineEdit* centerField() const { return centerField_; }
    QLineEdit* widthField() const { return widthField_; }
    CorvasseButton* applyButton() const { return apply_; }
    CorvasseButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void readFields();
    void showValues();

    DICOMWorkspace* workspace_;
    double width_ = 1;
    double center_ = 0;
    QLineEdit* centerField_ = nullptr;
    QLineEdit* widthField_ = nullptr;
    CorvasseButton* apply_ = nullptr;
    CorvasseButton* cancel_ = nullptr;
};

}  // namespace varnholt
