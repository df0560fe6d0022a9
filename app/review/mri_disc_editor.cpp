#include "review/mri_disc_editor.h"

namespace varnholt {

MRIDiscEditor::MRIDiscEditor(MRIFinding contour, MRIReviewBinding<MRIDiscDescription> description, QWidget* parent)
    : QWidget(parent), contour_(std::move(contour)), description_(std::move(description)) {}

void MRIDiscEditor::refresh() {}

}  // namespace varnholt
