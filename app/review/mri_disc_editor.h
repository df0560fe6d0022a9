#pragma once
// The structured wording of one of the doctor's contours in the fixed vocabulary of lumbar
// disc pathology: the contour's measurements, the kind of finding and, by kind, the disc
// level or vertebral body, the form, zone, migration, endplate and the patient's side.
// The editor keeps no state: every pick goes through the description's setters (which
// keep the parts consistent) and back through the binding, and the owner's change is
// shown by refresh().
#include <QWidget>

#include "reconstruction/mri_disc_description.h"
#include "reconstruction/mri_finding.h"
#include "review/mri_review_binding.h"

namespace varnholt {

class MRIDiscEditor final : public QWidget {
    Q_OBJECT

public:
    MRIDiscEditor(MRIFinding contour, MRIReviewBinding<MRIDiscDescription> description, QWidget* parent = nullptr);

    /// Shows the bound description as it now stands.
    void refresh();

private:
    MRIFinding contour_;
    MRIReviewBinding<MRIDiscDescription> description_;
};

}  // namespace varnholt
