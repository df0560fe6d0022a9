#include "review/mri_mask_review.h"

namespace varnholt {

MRIMaskReview::MRIMaskReview(DICOMVolume volume, DICOMWindow window, MRISegmentation segmentation, std::uint8_t label,
                             int slice, std::function<void(DICOMVector)> returnToMPR, QWidget* parent)
    : QDialog(parent),
      volume_(std::move(volume)),
      window_(window),
      segmentation_(std::move(segmentation)),
      label_(label),
      slice_(slice),
      returnToMPR_(std::move(returnToMPR)) {}

MRIMaskReview::~MRIMaskReview() = default;

}  // namespace varnholt
