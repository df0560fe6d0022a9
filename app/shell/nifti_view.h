#pragma once
// The imaging section with the format "nifti": a button back to the DICOM viewer over the
// place of the teaching volume. The volume's own screen comes with a later version; until
// then the place holds the section's title and a note, and a volume that could not be
// read shows its error there (LabModel::volumeError) in place of the note.
#include <QWidget>

class QLabel;

namespace varnholt {

class LabModel;

class NiftiView final : public QWidget {
    Q_OBJECT

public:
    /// The view over `model`, which must outlive it.
    NiftiView(LabModel* model, QWidget* parent);

    /// The line under the title: the note, or the volume's error.
    QLabel* noteLabel() const { return note_; }

private:
    void refresh();

    LabModel* model_;
    QLabel* note_ = nullptr;
};

}  // namespace varnholt
