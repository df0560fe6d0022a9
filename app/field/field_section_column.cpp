#include "field/field_section_column.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "field/field_preview_image.h"
#include "field/field_resolution_picker.h"
#include "field/field_slider_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 12;
constexpr int kReferenceSpacing = 8;

constexpr DICOMPlane kPlanes[] = {DICOMPlane::axial, DICOMPlane::coronal, DICOMPlane::sagittal};
constexpr const char* kPlaneTitles[] = {"Аксиальная", "Фронтальная", "Сагиттальная"};

const QString kStudyNote = QStringLiteral(
    "Порог показывает поверхность одинакового сигнала. В режиме «По вокселям» радиус задаёт масштаб и охват "
    "среза. Сетка метки показана целиком.");
const QString kAtlasNote = QStringLiteral("МРТ и эталон показаны раздельно. Для совмещения выберите «Вместе».");

QCheckBox* makeToggle(const QString& title, const QString& symbol, QWidget* parent) {
    auto* toggle = new QCheckBox(title, parent);
    toggle->setIcon(symbolIcon(symbol));
    toggle->setFont(themeFont(TextStyle::subheadline));
    return toggle;
}

int planeIndex(DICOMPlane plane) {
    return int(std::find(std::begin(kPlanes), std::end(kPlanes), plane) - std::begin(kPlanes));
}

}  // namespace

FieldSectionColumn::FieldSectionColumn(FieldStage& stage, QWidget* parent) : QScrollArea(parent), stage_(stage) {
    setObjectName(QStringLiteral("fieldSectionColumn"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setBackground(this, CorvasseTheme::pine());
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    const QFont headline = themeFont(TextStyle::headline);
    const QFont caption = themeFont(TextStyle::caption);

    auto* reference = new QVBoxLayout;
    reference->setSpacing(kReferenceSpacing);
    reference->addWidget(new SymbolLabel(QStringLiteral("photo"), QStringLiteral("МРТ · сагиттальный срез"), headline,
                                         CorvasseTheme::text(), content));
    preview_ = new FieldPreviewImage(kWidth - 2 * kPadding, content);
    reference->addWidget(preview_);
    column->addLayout(reference);

    // DejaVu Sans draws every digit at one width.
    volumeSize_ = makeLabel(QString(), caption, CorvasseTheme::muted(), content);
    column->addWidget(volumeSize_);

    lowerDisc_ = makeSmallButton(QStringLiteral("К нижнему диску"), QStringLiteral("scope"), content);
    lowerDisc_->setProminent(true);
    connect(lowerDisc_, &QAbstractButton::clicked, this, [this] {
        if (stage_.prep() && stage_.prep()->target) stage_.focus(*stage_.prep()->target, true);
    });
    column->addWidget(lowerDisc_);
    crosshair_ = makeSmallButton(QStringLiteral("К перекрестию MPR"), QStringLiteral("plus.viewfinder"), content);
    connect(crosshair_, &QAbstractButton::clicked, this, [this] { stage_.focus(stage_.inputs().initial, false); });
    column->addWidget(crosshair_);

    radius_ = new FieldSliderRow(
        QStringLiteral("Радиус"), QStringLiteral(" мм"), [this](double radius) { stage_.setRadius(radius); }, content);
    column->addWidget(radius_);
    resolution_ = new FieldResolutionPicker(
        [this](int resolution) { editSettings(stage_, [resolution](FieldSettings& s) { s.resolution = resolution; }); },
        content);
    column->addWidget(resolution_);

    column->addWidget(makeDivider(CorvasseTheme::line(), content));
    column->addWidget(new SymbolLabel(QStringLiteral("square.on.square.intersection.dashed"), QStringLiteral("Сечение"),
                                      headline, CorvasseTheme::text(), content));

    auto* planeRow = new QHBoxLayout;
    planeRow->addWidget(
        makeLabel(QStringLiteral("Плоскость"), themeFont(TextStyle::subheadline), CorvasseTheme::text(), content));
    plane_ = new QComboBox(content);
    plane_->setAccessibleName(QStringLiteral("Плоскость"));
    plane_->setFont(themeFont(TextStyle::subheadline));
    takeWheelOnlyWhenFocused(plane_);
    for (const char* title : kPlaneTitles) plane_->addItem(QString::fromUtf8(title));
    connect(plane_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(std::size(kPlanes))) stage_.setPlane(kPlanes[index]);
    });
    planeRow->addWidget(plane_, 1);
    column->addLayout(planeRow);

    slice_ = makeToggle(QStringLiteral("Срез МРТ"), QStringLiteral("photo"), content);
    connect(slice_, &QCheckBox::clicked, this,
            [this](bool on) { editSettings(stage_, [on](FieldSettings& s) { s.slice = on; }); });
    column->addWidget(slice_);
    cut_ = makeToggle(QStringLiteral("Отсечь перед срезом"), QStringLiteral("square.split.2x1"), content);
    connect(cut_, &QCheckBox::clicked, this,
            [this](bool on) { editSettings(stage_, [on](FieldSettings& s) { s.cut = on; }); });
    column->addWidget(cut_);
    depth_ = new FieldSliderRow(
        QStringLiteral("Смещение"), QStringLiteral(" мм"),
        [this](double depth) { editSettings(stage_, [depth](FieldSettings& s) { s.depth = depth; }); }, content);
    column->addWidget(depth_);

    auto* sectionButtons = new QHBoxLayout;
    centre_ = makeSmallButton(QStringLiteral("Центр"), QStringLiteral("dot.scope"), content);
    connect(centre_, &QAbstractButton::clicked, this, [this] { stage_.centerSection(); });
    sectionButtons->addWidget(centre_);
    wholeVolume_ = makeSmallButton(QStringLiteral("Весь объём"), QStringLiteral("cube"), content);
    connect(wholeVolume_, &QAbstractButton::clicked, this, [this] { stage_.wholeVolume(); });
    sectionButtons->addWidget(wholeVolume_);
    sectionButtons->addStretch(1);
    column->addLayout(sectionButtons);

    column->addWidget(makeDivider(CorvasseTheme::line(), content));
    mpr_ = makeSmallButton(QStringLiteral("Открыть срез в MPR"), QStringLiteral("square.split.2x2"), content);
    connect(mpr_, &QAbstractButton::clicked, this, [this] {
        if (stage_.inputs().returnToMPR) stage_.inputs().returnToMPR(stage_.settings().center);
    });
    column->addWidget(mpr_);
    note_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), content);
    column->addWidget(note_);
    volumeNote_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), content);
    column->addWidget(volumeNote_);
    column->addStretch(1);
    setWidget(content);

    // The column shows no view state ("Весь объём" changes the action, but nothing here
    // shows it), so a drag, which changes the view alone, leaves the column be.
    for (const auto change : {&FieldStage::settingsChanged, &FieldStage::prepChanged})
        connect(&stage_, change, this, &FieldSectionColumn::refresh);
    connect(&stage_, &FieldStage::previewChanged, this, [this] { preview_->showPreview(stage_.preview()); });
    preview_->showPreview(stage_.preview());
    refresh();
}

void FieldSectionColumn::refresh() {
    const FieldSettings& settings = stage_.settings();
    const DICOMVolume& volume = stage_.inputs().volume;
    const bool atlas = settings.scope == FieldMode::atlas;

    const auto [columns, rows, slices] = volume.dimensions;
    volumeSize_->setText(QStringLiteral("%1 × %2 × %3 вокс.").arg(columns).arg(rows).arg(slices));
    lowerDisc_->setVisible(stage_.prep() && stage_.prep()->target);

    radius_->setVisible(!atlas);
    const auto [smallestRadius, largestRadius] = stage_.radiusRange();
    radius_->showValue(settings.radius, smallestRadius, largestRadius);
    resolution_->setVisible(!atlas);
    resolution_->showResolution(settings.resolution);

    plane_->setCurrentIndex(planeIndex(settings.plane));
    slice_->setVisible(!atlas);
    slice_->setChecked(settings.slice);
    cut_->setChecked(settings.cut);
    const double range = stage_.rangeRadius();
    depth_->showValue(settings.depth, -range, range);
    depth_->setEnabled(settings.cut || settings.slice);

    mpr_->setEnabled(volume.sample(settings.center).has_value());
    note_->setText(atlas ? kAtlasNote : kStudyNote);
    volumeNote_->setVisible(!volume.notes.empty());
    if (!volume.notes.empty()) volumeNote_->setText(QString::fromStdString(volume.notes.front()));
}

}  // namespace varnholt
