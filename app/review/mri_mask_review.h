#pragma once
// The sheet "Сверка контура с МРТ": one native slice of the volume at a time, as the plain
// source frame and the same frame with one mask label's outline, side by side with one
// shared zoom and pan, the patient directions at the edges, the slice controls, the jumps
// to the label's first and last slice and "В MPR", which sends the crosshair to a voxel of
// the label on the slice shown. Every slice visited is rendered once in the background; a
// result arriving for a slice no longer shown is dropped.
#include <QDialog>

#include <cstdint>
#include <functional>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_volume.h"

namespace varnholt {

class MRIMaskReview final : public QDialog {
    Q_OBJECT

public:
    /// The check of `label` starting on `slice` (reported, not clamped, when it lies
    /// outside the volume). "В MPR" closes the sheet, then calls `returnToMPR` with the
    /// patient point of the target voxel.
    MRIMaskReview(DICOMVolume volume, DICOMWindow window, MRISegmentation segmentation, std::uint8_t label, int slice,
                  std::function<void(DICOMVector)> returnToMPR, QWidget* parent = nullptr);
    ~MRIMaskReview() override;

    int slice() const { return slice_; }

private:
    DICOMVolume volume_;
    DICOMWindow window_;
    MRISegmentation segmentation_;
    std::uint8_t label_;
    int slice_;
    std::function<void(DICOMVector)> returnToMPR_;
};

}  // namespace varnholt
