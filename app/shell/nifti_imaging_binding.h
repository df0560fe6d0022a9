#pragma once
// The teaching MRI screen on the root model.
#include "nifti_screen/nifti_imaging_model.h"

namespace varnholt {

class LabModel;

/// The screen's model over `model`: reads go straight to the root model and its change
/// signals are passed on; the file dialog is the program's NIfTI dialog
/// (LabModel::openVolumeRequested). `model` must outlive it.
class LabNiftiImagingModel final : public NiftiImagingModel {
    Q_OBJECT

public:
    explicit LabNiftiImagingModel(LabModel* model, QObject* parent = nullptr);

    std::shared_ptr<const NiftiVolume> volume() const override;
    std::optional<QString> volumeError() const override;
    QString volumeProvenance() const override;
    bool importingVolume() const override;

    void chooseVolumeFile() override;
    void loadMRILesson(const QString& sequence) override;
    void clearVolume() override;

private:
    LabModel* model_;
};

}  // namespace varnholt
