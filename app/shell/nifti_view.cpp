/*
 * Stacks a format switch above the MRI screen and ties both to the root model.
 */
#include "shell/nifti_view.h"

#include <QVBoxLayout>

#include "nifti_screen/nifti_imaging_view.h"
#include "shell/lab_model.h"
#include "shell/nifti_imaging_binding.h"
#include "theme/corvasse_button.h"

namespace varnholt {

NiftiView::NiftiView(LabModel* model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("niftiImaging"));
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(4);
    stack->setContentsMargins(0, 10, 0, 0);
    dicom_ =
        new CorvasseButton(QStringLiteral("Открыть DICOM-просмотрщик"), QStringLiteral("square.stack.3d.up"), this);
    // The view is the connection's context, so the captured pointer is not used after the view is
    // gone.
    connect(dicom_, &QAbstractButton::clicked, this, [model] { model->setImagingFormat(QStringLiteral("dicom")); });
    stack->addWidget(dicom_, 0, Qt::AlignHCenter);
    // The binding is a child of this view, which therefore deletes it.
    screen_ = new NiftiImagingView(new LabNiftiImagingModel(model, this), this);
    stack->addWidget(screen_, 1);
}

}  // namespace varnholt
