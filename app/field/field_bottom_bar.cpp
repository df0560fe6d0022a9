/*
 * Shows the stage's zoom as a slider and a number, with the stage's status text at the right end.
 * Dragging the slider only calls setZoom(); slider, number and status are all set in refresh(),
 * which runs once at construction and then on each viewChanged.
 */
#include "field/field_bottom_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "field/field_stage.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 9;
constexpr int kSpacing = 12;
constexpr int kSliderMaximumWidth = 250;
constexpr int kZoomScale = 100;

}  // namespace

FieldBottomBar::FieldBottomBar(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    setObjectName(QStringLiteral("fieldBottomBar"));
    setBackground(this, CorvasseTheme::pine());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    row->setSpacing(kSpacing);
    const QFont body = themeFont(TextStyle::body);
    row->addWidget(new SymbolLabel(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Масштаб"), body,
                                   CorvasseTheme::text(), this));
    zoom_ = new ModelSlider(
        kFieldMinimumZoom, kFieldMaximumZoom, kZoomScale, QStringLiteral("Масштаб"),
        [this](double zoom) { stage_.setZoom(zoom); }, this);
    zoom_->setMaximumWidth(kSliderMaximumWidth);
    // The slider may grow with the bar up to 250 points; the stretch added later takes up spare
    // width and pushes the status to the right edge.
    row->addWidget(zoom_, 1);
    // DejaVu Sans draws every digit at one width, so the text does not jitter.
    zoomText_ = makeLabel(QString(), body, CorvasseTheme::text(), this);
    row->addWidget(zoomText_);
    row->addStretch(1);
    status_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    row->addWidget(status_);

    connect(&stage_, &FieldStage::viewChanged, this, &FieldBottomBar::refresh);
    refresh();
}

void FieldBottomBar::refresh() {
    const double zoom = stage_.view().zoom;
    zoom_->showValue(zoom);
    // One decimal is kept, so a zoom of 1.37 reads "1.4×"; the slider still receives the unrounded
    // value.
    zoomText_->setText(QString::asprintf("%.1f", zoom) + QStringLiteral("×"));
    status_->setText(stage_.status());
}

}  // namespace varnholt
