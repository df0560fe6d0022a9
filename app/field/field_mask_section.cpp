#include "field/field_mask_section.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "field/field_layer_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "reconstruction/mri_segmentation.h"
#include "reconstruction/spider_credit.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/disclosure_group.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 8;
constexpr int kSegmentSpacing = 2;
constexpr int kPickerSpacing = 4;
/// The teaching mask's rows: the lowest vertebra and disc, the sacrum, the next ones up.
constexpr std::array<std::uint8_t, 5> kTeachingRows{1, 201, 100, 2, 202};
constexpr std::size_t kExternalRows = 5;

const QString kExternalNote = QStringLiteral("Номер метки задаёт автор файла. При выходе из 3D маска выгружается.");
const QString kTeachingNote = QStringLiteral(
    "Нумерация снизу. Абсолютный уровень неизвестен. Для дисков 1 и 2 в таблице SPIDER отмечена грыжа. В маске "
    "выделены диски целиком.");
const QString kSmoothingWarning =
    QStringLiteral("Сглаживание и радиус меняют видимую границу. Сверяйте с исходными данными.");
const QString kBoundaryWarning = QStringLiteral("Метка достигает края серии. Полнота неизвестна.");

QString teachingCredit() {
    // The address on a line of its own: the column would break it anywhere.
    return QStringLiteral("Учебная маска по образцу набора SPIDER: %1, CC BY 4.0\n%2")
        .arg(QString::fromUtf8(kTeachingDatasetCitation), QString::fromUtf8(kTeachingDatasetAddress));
}

std::vector<std::uint8_t> sortedLabels(const MRISegmentation& mask) {
    std::vector<std::uint8_t> labels;
    for (const auto& [label, name] : mask.labels) labels.push_back(label);  // a map: ascending
    return labels;
}

}  // namespace

std::vector<std::uint8_t> fieldMaskRowLabels(const MRISegmentation& mask, bool external) {
    if (!external) return {kTeachingRows.begin(), kTeachingRows.end()};
    std::vector<std::uint8_t> labels = sortedLabels(mask);
    if (labels.size() > kExternalRows) labels.resize(kExternalRows);
    return labels;
}

std::vector<std::uint8_t> fieldMaskOtherLabels(const MRISegmentation& mask, bool external) {
    const std::vector<std::uint8_t> rows = fieldMaskRowLabels(mask, external);
    std::vector<std::uint8_t> others;
    for (std::uint8_t label : sortedLabels(mask))
        if (std::find(rows.begin(), rows.end(), label) == rows.end()) others.push_back(label);
    return others;
}

FieldMaskSection::FieldMaskSection(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    const QFont headline = themeFont(TextStyle::headline);

    headline_ = new SymbolLabel(QStringLiteral("square.stack.3d.up"), QString(), headline, CorvasseTheme::text(), this);
    column->addWidget(headline_);
    note_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    column->addWidget(note_);

    auto* surfaces = new QWidget(this);
    surfaces->setAccessibleName(QStringLiteral("Поверхность"));
    auto* segments = new QHBoxLayout(surfaces);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(kSegmentSpacing);
    voxels_ = new CorvasseButton(QStringLiteral("По вокселям"), surfaces);
    smooth_ = new CorvasseButton(QStringLiteral("Сглажено"), surfaces);
    for (auto [segment, native] : {std::pair(voxels_, true), std::pair(smooth_, false)}) {
        segment->setControlSize(ControlSize::small);
        connect(segment, &QAbstractButton::clicked, this,
                [this, native] { editSettings(stage_, [native](FieldSettings& s) { s.nativeMask = native; }); });
        segments->addWidget(segment, 1);
    }
    column->addWidget(surfaces);
    smoothingWarning_ =
        makeWrappedLabel(kSmoothingWarning, themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    column->addWidget(smoothingWarning_);

    // The picker has the column's whole width under its title: the teaching labels' names
    // are long.
    auto* pickerColumn = new QVBoxLayout;
    pickerColumn->setSpacing(kPickerSpacing);
    pickerColumn->addWidget(
        makeLabel(QStringLiteral("Метка"), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this));
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(QStringLiteral("Метка"));
    picker_->setFont(themeFont(TextStyle::subheadline));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    takeWheelOnlyWhenFocused(picker_);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) stage_.setSelectedLabel(std::uint8_t(picker_->itemData(index).toInt()));
    });
    pickerColumn->addWidget(picker_);
    column->addLayout(pickerColumn);

    // DejaVu Sans draws every digit at one width.
    statistics_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    column->addWidget(statistics_);
    boundaryWarning_ = makeWrappedLabel(kBoundaryWarning, themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    column->addWidget(boundaryWarning_);
    statisticsButtons_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(statisticsButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    focus_ = makeSmallButton(QStringLiteral("В 3D"), QStringLiteral("cube"), statisticsButtons_);
    connect(focus_, &QAbstractButton::clicked, this, [this] {
        if (stage_.prep() && stage_.prep()->mask) stage_.focusLabel(*stage_.prep()->mask);
    });
    buttons->addWidget(focus_);
    check_ = makeSmallButton(QStringLiteral("Сверить"), QStringLiteral("square.split.2x1"), statisticsButtons_);
    connect(check_, &QAbstractButton::clicked, this, [this] {
        stage_.setReviewing(FieldReviewLabel{stage_.selectedLabel(), std::nullopt});
    });
    buttons->addWidget(check_);
    buttons->addStretch(1);
    column->addWidget(statisticsButtons_);

    unload_ = makeSmallButton(QStringLiteral("Выгрузить маску"), QStringLiteral("eject"), this);
    connect(unload_, &QAbstractButton::clicked, this, [this] { stage_.install(std::nullopt); });
    column->addWidget(unload_, 0, Qt::AlignLeft);

    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(rowsLayout_);
    credit_ = makeWrappedLabel(teachingCredit(), themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    credit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(credit_);
    refresh();
}

void FieldMaskSection::rebuild(const MRISegmentation& mask, bool external) {
    delete rowsBox_;
    rows_.clear();
    others_ = nullptr;
    rowsBox_ = new QWidget(this);
    auto* column = new QVBoxLayout(rowsBox_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto row = [&](std::uint8_t label, QWidget* parent) {
        const auto name = mask.labels.find(label);
        auto* made = new FieldLayerRow(
            stage_, FieldLayer::mask(label),
            name == mask.labels.end() ? std::nullopt : std::optional(QString::fromStdString(name->second)), parent);
        rows_.push_back(made);
        return made;
    };
    for (std::uint8_t label : fieldMaskRowLabels(mask, external)) column->addWidget(row(label, rowsBox_));
    if (const std::vector<std::uint8_t> others = fieldMaskOtherLabels(mask, external); !others.empty()) {
        others_ =
            new DisclosureGroup(QString(), QStringLiteral("Другие метки"), themeFont(TextStyle::callout), rowsBox_);
        others_->contentLayout()->setSpacing(0);
        for (std::uint8_t label : others) others_->contentLayout()->addWidget(row(label, others_->content()));
        column->addWidget(others_);
    }
    rowsLayout_->addWidget(rowsBox_);
    rowsBox_->show();  // now, not on the layout's later call: a click may follow at once

    picker_->clear();
    for (const auto& [label, name] : mask.labels) picker_->addItem(QString::fromStdString(name), int(label));
}

void FieldMaskSection::refresh() {
    const std::optional<FieldPreparation>& prep = stage_.prep();
    setVisible(prep && prep->mask);
    if (!prep || !prep->mask) return;
    const MRISegmentation& mask = *prep->mask;
    const FieldSettings& settings = stage_.settings();
    const bool external = settings.maskRevision.has_value();

    const Key key{external, FieldMaskIdentity(mask)};
    if (key_ != key) {
        rebuild(mask, external);
        key_ = key;
    }
    for (FieldLayerRow* row : rows_) row->refresh();

    headline_->setText(external ? QStringLiteral("Внешняя маска") : QStringLiteral("SPIDER 29"));
    note_->setText(external ? kExternalNote : kTeachingNote);
    voxels_->setProminent(settings.nativeMask);
    smooth_->setProminent(!settings.nativeMask);
    smoothingWarning_->setVisible(!settings.nativeMask);

    const std::uint8_t selected = stage_.selectedLabel();
    picker_->setCurrentIndex(picker_->findData(int(selected)));
    const auto stats = mask.stats.find(selected);
    const bool hasStats = stats != mask.stats.end();
    statistics_->setVisible(hasStats);
    boundaryWarning_->setVisible(hasStats && stats->second.touchesBoundary);
    statisticsButtons_->setVisible(hasStats);
    if (hasStats)
        statistics_->setText(QStringLiteral("%1 вокс. · срезы %2–%3")
                                 .arg(stats->second.voxelCount)
                                 .arg(stats->second.firstSlice + 1)
                                 .arg(stats->second.lastSlice + 1));
    unload_->setVisible(external);
    credit_->setVisible(!external);
}

}  // namespace varnholt
