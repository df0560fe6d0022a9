#include "field/field_unbuilt_review.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "review/mri_review_panel.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

namespace {

constexpr int kInset = 20;
constexpr int kSpacing = 12;

}  // namespace

FieldUnbuiltReview::FieldUnbuiltReview(DICOMWorkspace& workspace, QWidget* parent)
    : QScrollArea(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("fieldUnbuiltReview"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    auto* content = new QWidget(frame);
    content->setMaximumWidth(kMaximumWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    title_ = new SymbolLabel(QStringLiteral("square.stack.3d.up.slash"), QStringLiteral("Объём не собран"),
                             themeFont(TextStyle::headline), CorvasseTheme::text(), content);
    column->addWidget(title_);
    reason_ = makeLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::orange(), content);
    reason_->setWordWrap(true);
    // The reason may name a file or a value: selectable for a report.
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(reason_);
    MRIReviewPanelActions actions;
    actions.focus = [this](const MRIReviewItem& item) { workspace_.mriReview().setSelected(item.id()); };
    actions.startContour = [this] { workspace_.beginReviewContour(); };
    panel_ = new MRIReviewPanel(workspace_.mriReview(), std::move(actions), content);
    column->addWidget(panel_);
    column->addStretch(1);
    row->addWidget(content, 1);
    row->addStretch(0);
    setWidget(frame);

    connect(&workspace_, &DICOMWorkspace::findingsChanged, this, &FieldUnbuiltReview::refreshItems);
    connect(&workspace_, &DICOMWorkspace::activePanelChanged, this, &FieldUnbuiltReview::refreshItems);
    refreshItems();
}

void FieldUnbuiltReview::setReason(const QString& reason) { reason_->setText(reason); }

void FieldUnbuiltReview::refreshItems() { panel_->setItems(workspace_.reviewContours(), false); }

}  // namespace varnholt
