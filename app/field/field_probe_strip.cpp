#include "field/field_probe_strip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 8;
constexpr int kSpacing = 7;
constexpr int kPickerMaximumWidth = 225;
constexpr int kDepthScale = 100;

struct Instrument {
    SurgicalTool tool;
    const char* symbol;
};
constexpr std::array<Instrument, 4> kInstruments{{{SurgicalTool::probe, "pencil.tip"},
                                                  {SurgicalTool::pituitary, "pencil.tip"},
                                                  {SurgicalTool::drill, "gearshape"},
                                                  {SurgicalTool::bipolar, "bolt"}}};

}  // namespace

FieldProbeStrip::FieldProbeStrip(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    setObjectName(QStringLiteral("fieldProbeStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    column->setSpacing(kSpacing);
    const QFont body = themeFont(TextStyle::body);
    const QFont caption = themeFont(TextStyle::caption);

    auto* tools = new QHBoxLayout;
    tools->addWidget(makeLabel(QStringLiteral("Инструмент"), body, CorvasseTheme::text(), this));
    tool_ = new QComboBox(this);
    tool_->setAccessibleName(QStringLiteral("Инструмент"));
    tool_->setFont(themeFont(TextStyle::subheadline));
    // The limit holds the picker alone: it never cuts the longest instrument's name.
    tool_->setMaximumWidth(kPickerMaximumWidth);
    takeWheelOnlyWhenFocused(tool_);
    for (const Instrument& instrument : kInstruments)
        tool_->addItem(symbolIcon(QString::fromUtf8(instrument.symbol)), platform::utf8Text(title(instrument.tool)));
    connect(tool_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(kInstruments.size())) return;
        editView(stage_, [index](FieldViewState& view) { view.tool = kInstruments[std::size_t(index)].tool; });
    });
    tools->addWidget(tool_, 1);
    tools->addStretch(1);
    centre_ = makeSmallButton(QStringLiteral("В центр"), QStringLiteral("dot.scope"), this);
    connect(centre_, &QAbstractButton::clicked, this,
            [this] { editView(stage_, [](FieldViewState& view) { view.cursor = {}; }); });
    tools->addWidget(centre_);
    focusTip_ = makeSmallButton(QStringLiteral("Поле у кончика"), QStringLiteral("viewfinder"), this);
    connect(focusTip_, &QAbstractButton::clicked, this, [this] { stage_.focus(stage_.tip(), false); });
    tools->addWidget(focusTip_);
    column->addLayout(tools);

    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(makeLabel(QStringLiteral("Кзади"), body, CorvasseTheme::text(), this));
    depth_ = new ModelSlider(
        -1, 1, kDepthScale, QStringLiteral("Кзади"),
        [this](double depth) { editView(stage_, [depth](FieldViewState& view) { view.cursor.z = float(depth); }); },
        this);
    takeWheelOnlyWhenFocused(depth_);
    depthRow->addWidget(depth_, 1);
    // DejaVu Sans draws every digit at one width.
    depthText_ = makeLabel(QString(), body, CorvasseTheme::text(), this);
    depthRow->addWidget(depthText_);
    mpr_ = makeSmallButton(QStringLiteral("В MPR"), QStringLiteral("square.split.2x2"), this);
    connect(mpr_, &QAbstractButton::clicked, this, [this] {
        if (stage_.inputs().returnToMPR) stage_.inputs().returnToMPR(stage_.tip());
    });
    depthRow->addWidget(mpr_);
    column->addLayout(depthRow);

    readout_ = makeLabel(QString(), caption, CorvasseTheme::text(), this);
    column->addWidget(readout_);
    tipLabel_ = makeLabel(QString(), caption, CorvasseTheme::systemMint(), this);
    column->addWidget(tipLabel_);

    for (const auto change : {&FieldStage::settingsChanged, &FieldStage::viewChanged, &FieldStage::prepChanged})
        connect(&stage_, change, this, &FieldProbeStrip::refresh);
    // It reads the stage first when it is shown.
}

void FieldProbeStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void FieldProbeStrip::refresh() {
    // Hidden, the strip shows nothing to keep up: it reads the stage again when shown.
    if (!isVisible()) return;
    const FieldSettings& settings = stage_.settings();
    const FieldViewState& view = stage_.view();
    const DICOMVolume& volume = stage_.inputs().volume;
    const bool atlas = settings.scope == FieldMode::atlas;
    const DICOMVector tip = stage_.tip();
    const std::optional<float> signal = volume.sample(tip);

    for (std::size_t index = 0; index < kInstruments.size(); ++index)
        if (kInstruments[index].tool == view.tool) tool_->setCurrentIndex(int(index));
    focusTip_->setVisible(!atlas);
    focusTip_->setEnabled(signal.has_value());
    const double range = stage_.rangeRadius();
    depth_->setRealRange(-range, range);
    depth_->showValue(view.cursor.z);
    depthText_->setText(FieldStage::mm(view.cursor.z));
    mpr_->setVisible(!atlas);
    mpr_->setEnabled(signal.has_value());

    if (atlas) {
        readout_->setText(QStringLiteral("Зонд на учебной модели · без привязки к пациенту"));
        setForeground(readout_, CorvasseTheme::text());
    } else if (!signal) {
        readout_->setText(QStringLiteral("Кончик инструмента за пределами МРТ"));
        setForeground(readout_, CorvasseTheme::orange());
    } else {
        readout_->setText(QStringLiteral("LPS ") + FieldStage::coordinates(tip) + QStringLiteral(" мм  ·  Сигнал ") +
                          QString::asprintf("%.1f", double(*signal)) + QStringLiteral(" ") +
                          QString::fromStdString(volume.units));
        setForeground(readout_, CorvasseTheme::text());
    }

    const std::optional<QString> label = atlas ? std::nullopt : stage_.tipLabel();
    tipLabel_->setVisible(label.has_value());
    if (label)
        tipLabel_->setText(
            (settings.maskRevision ? QStringLiteral("Внешняя маска · ") : QStringLiteral("SPIDER 29 · ")) + *label);
}

}  // namespace varnholt
