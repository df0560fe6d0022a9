#pragma once
// The sheet "Как работать со снимками": a fixed card of how the mouse works on images,
// every key of the DICOM screen in six sections, a note on keyboard layouts and how
// measurements are made. It reads no model; "Готово" (the default button, so Return
// too) closes it.
#include <QDialog>
#include <QString>

#include <span>

class QLayout;
class QPushButton;

namespace varnholt {

/// One line of a section: the keys or gesture, and what it does.
struct DICOMHelpRow {
    const char* keys;
    const char* text;
};

/// A titled group of rows under its glyph.
struct DICOMHelpSection {
    const char* glyph;
    const char* title;
    std::span<const DICOMHelpRow> rows;
};

class DICOMHelp final : public QDialog {
    Q_OBJECT

public:
    explicit DICOMHelp(QWidget* parent);

    /// The keyboard sections, in the order shown.
    static std::span<const DICOMHelpSection> shortcuts();
    /// The section of the mouse block and the closing section on measurements.
    static const DICOMHelpSection& mouseSection();
    static const DICOMHelpSection& measurementSection();
    /// The note on keyboard layouts.
    static QString layoutNote();

    QPushButton* doneButton() const { return done_; }

private:
    QWidget* mouse();
    QWidget* section(const DICOMHelpSection& group);

    QPushButton* done_;
};

}  // namespace varnholt
