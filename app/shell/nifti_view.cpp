#include "shell/nifti_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/lab_model.h"
#include "shell/section_placeholder.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {

NiftiView::NiftiView(LabModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("niftiImaging"));
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(4);
    stack->setContentsMargins(0, 10, 0, 0);
    auto* open =
        new CorvasseButton(QStringLiteral("Открыть DICOM-просмотрщик"), QStringLiteral("square.stack.3d.up"), this);
    connect(open, &QAbstractButton::clicked, this, [this] { model_->setImagingFormat(QStringLiteral("dicom")); });
    stack->addWidget(open, 0, Qt::AlignHCenter);
    stack->addWidget(makePlaceholder(QStringLiteral("Учебная МРТ (NIfTI)"), laterScreenNote(), this, &note_), 1);
    // The error names a file from outside: plain text, selectable for a report.
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(model_, &LabModel::volumeErrorChanged, this, &NiftiView::refresh);
    refresh();
}

void NiftiView::refresh() {
    const std::optional<QString> error = model_->volumeError();
    note_->setText(error ? *error : laterScreenNote());
    setForeground(note_, error ? CorvasseTheme::orange() : CorvasseTheme::muted());
}

}  // namespace varnholt
