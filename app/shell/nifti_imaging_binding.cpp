/*
 * Adapts the root model to the interface the MRI screen works with, holding no state but a
 * pointer. Commands go down as plain calls, and the screen learns of changes through the relayed
 * signals.
 */
#include "shell/nifti_imaging_binding.h"

#include "shell/lab_model.h"

namespace varnholt {

LabNiftiImagingModel::LabNiftiImagingModel(LabModel* model, QObject* parent)
    : NiftiImagingModel(parent), model_(model) {
    connect(model, &LabModel::volumeChanged, this, &NiftiImagingModel::volumeChanged);
    connect(model, &LabModel::volumeErrorChanged, this, &NiftiImagingModel::volumeErrorChanged);
    connect(model, &LabModel::volumeProvenanceChanged, this, &NiftiImagingModel::volumeProvenanceChanged);
    connect(model, &LabModel::importingVolumeChanged, this, &NiftiImagingModel::importingVolumeChanged);
}

std::shared_ptr<const NiftiVolume> LabNiftiImagingModel::volume() const { return model_->volume(); }
std::optional<QString> LabNiftiImagingModel::volumeError() const { return model_->volumeError(); }
QString LabNiftiImagingModel::volumeProvenance() const { return model_->volumeProvenance(); }
bool LabNiftiImagingModel::importingVolume() const { return model_->importingVolume(); }

// Raises a request flag and returns at once. connectOpenDialogs reacts to the flag's change
// signal, shows the dialog and clears the flag when it closes.
void LabNiftiImagingModel::chooseVolumeFile() { model_->setOpenVolumeRequested(true); }
void LabNiftiImagingModel::loadMRILesson(const QString& sequence) { model_->loadMRILesson(sequence); }
// A null volume is how the unloaded state is expressed.
void LabNiftiImagingModel::clearVolume() { model_->setVolume(nullptr); }

}  // namespace varnholt
