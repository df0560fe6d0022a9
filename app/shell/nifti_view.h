#pragma once
// The imaging section with the format "nifti": a button back to the DICOM viewer above
// the teaching MRI screen.
#include <QWidget>

namespace varnholt {

class CorvasseButton;
class LabModel;
class NiftiImagingView;

class NiftiView final : public QWidget {
    Q_OBJECT

public:
    /// The view over `model`, which must outlive it.
    NiftiView(LabModel* model, QWidget* parent);

    CorvasseButton* dicomButton() const { return dicom_; }
    NiftiImagingView* screen() const { return screen_; }

private:
    CorvasseButton* dicom_ = nullptr;
    NiftiImagingView* screen_ = nullptr;
};

}  // namespace varnholt
