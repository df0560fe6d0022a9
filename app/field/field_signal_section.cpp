/*
 * Builds the signal controls once as a column of widgets, then only shows, hides and fills them
 * from the stage. Moving the threshold writes a new level into the stage's settings through
 * editSettings, and refresh brings the stored level back into the slider. The section connects to
 * none of the stage's signals, so its owner has to call refresh after the stage changes.
 */
#include "field/field_signal_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "field/field_layer_row.h"
#include "field/field_mask_section.h"
#include "field/field_slider_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 10;

}  // namespace

FieldSignalSection::FieldSignalSection(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(new SymbolLabel(QStringLiteral("waveform.path.ecg"), QStringLiteral("Сигнал МРТ"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), this));
    signal_ = new FieldLayerRow(stage_, FieldLayer::signal(), std::nullopt, this);
    column->addWidget(signal_);

    // Without units the value stands alone; otherwise a space separates them, since the row
    // appends the suffix directly to the number.
    const std::string& units = stage_.inputs().volume.units;
    const QString suffix = units.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(units);
    threshold_ = new FieldSliderRow(
        QStringLiteral("Порог"), suffix,
        [this](double level) { editSettings(stage_, [level](FieldSettings& s) { s.level = level; }); }, this);
    column->addWidget(threshold_);
    warning_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    column->addWidget(warning_);

    maskDivider_ = makeDivider(CorvasseTheme::line(), this);
    column->addWidget(maskDivider_);
    mask_ = new FieldMaskSection(stage_, this);
    column->addWidget(mask_);
    // Runs last because it dereferences every widget created above.
    refresh();
}

void FieldSignalSection::refresh() {
    signal_->refresh();
    const std::optional<FieldPreparation>& prep = stage_.prep();
    const FieldSettings& settings = stage_.settings();
    // The slider's range exists only in the preparation, so until there is one the row is hidden
    // and its range and value stay untouched.
    threshold_->setVisible(prep.has_value());
    if (prep) threshold_->showValue(settings.level, prep->rangeLower, prep->rangeUpper);
    threshold_->setEnabled(settings.visible.contains(FieldLayer::signal()));
    warning_->setVisible(prep && prep->warning);
    if (prep && prep->warning) warning_->setText(QString::fromStdString(*prep->warning));
    maskDivider_->setVisible(prep && prep->mask);
    mask_->refresh();
}

}  // namespace varnholt
