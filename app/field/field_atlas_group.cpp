/*
 * Builds the atlas controls once and afterwards only shows, hides and updates them. Control flows
 * in a loop: a button, slider or fold writes to the stage, and refresh() reads the stage back into
 * the widgets, so the stage holds the state and the group keeps no copy. The group does not
 * subscribe to the stage itself; its owner has to call refresh() after a change. The rows and the
 * spine button both rely on the order of FieldLayer::anatomicParts().
 */
#include "field/field_atlas_group.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "field/field_layer_row.h"
#include "field/field_slider_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/disclosure_group.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 10;
constexpr int kTopInset = 8;
constexpr std::size_t kSpineParts = 5;  // the first five parts: vertebrae, discs, sacrum

const QString kRegisteredNote = QStringLiteral("Совмещение по точкам. Геометрия МРТ сохранена.");
const QString kManualNote =
    QStringLiteral("Для ручного сравнения включите нужные слои. Для привязки отметьте от трёх ориентиров в MPR.");
const QString kCredit = QStringLiteral(
    "Атлас — синтетическая замена в формате каталога BodyParts3D (Database Center for Life Science, CC BY 4.0), "
    "не его геометрия.");

/// One slider of the manual pose: its title, range, suffix and field.
struct PoseSlider {
    const char* title;
    double minimum, maximum;
    const char* suffix;
    // A pointer to member lets one table serve both directions: the slider callback writes through
    // it and refresh() reads through it.
    double FieldPose::*field;
};

// The order here is the order on screen and the index poseRow() takes. The length is fixed by
// kPoseSliders, so adding or removing a line means changing that constant too; a line too few
// would leave a null field pointer that refresh() then uses.
const std::array<PoseSlider, FieldAtlasGroup::kPoseSliders> kPoseTable{{
    {"Вправо", -70, 70, " мм", &FieldPose::x},
    {"Вверх", -70, 70, " мм", &FieldPose::y},
    {"Кзади", -70, 70, " мм", &FieldPose::z},
    {"Наклон", -90, 90, "°", &FieldPose::tilt},
    {"Поворот", -90, 90, "°", &FieldPose::twist},
    {"Крен", -90, 90, "°", &FieldPose::roll},
    {"Размер", 0.6, 1.4, "×", &FieldPose::scale},
}};

// Takes the first `count` parts in list order, so 5 yields indexes 0 to 4. The count must not
// exceed the number of anatomic parts.
std::set<FieldLayer> atlasLayers(std::size_t count) {
    std::set<FieldLayer> layers;
    for (std::size_t index = 0; index < count; ++index)
        layers.insert(FieldLayer::atlas(FieldLayer::anatomicParts().at(index)));
    return layers;
}

}  // namespace

FieldAtlasGroup::FieldAtlasGroup(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    group_ = new DisclosureGroup(QStringLiteral("square.3.layers.3d"), QStringLiteral("Атлас L5–S1"),
                                 themeFont(TextStyle::headline), this);
    outer->addWidget(group_);
    // Copies the panels, changes atlasOpen alone and writes the set back, so the fold states of
    // other panels survive.
    connect(group_, &DisclosureGroup::expandedChanged, this, [this](bool expanded) {
        FieldPanels panels = stage_.panels();
        panels.atlasOpen = expanded;
        stage_.setPanels(panels);
    });

    QWidget* content = group_->content();
    QVBoxLayout* column = group_->contentLayout();
    column->setContentsMargins(0, kTopInset, 0, 0);
    column->setSpacing(kSpacing);

    overlayNote_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), content);
    column->addWidget(overlayNote_);
    scopeButtons_ = new QWidget(content);
    auto* buttons = new QHBoxLayout(scopeButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    all_ = makeSmallButton(QStringLiteral("Все"), QStringLiteral("eye"), scopeButtons_);
    // Assigns the visible set instead of adding to it, so a layer outside the new set is switched
    // off; the spine button works the same way.
    connect(all_, &QAbstractButton::clicked, this,
            [this] { editSettings(stage_, [](FieldSettings& s) { s.visible = FieldLayer::anatomicSet(); }); });
    buttons->addWidget(all_);
    spine_ = makeSmallButton(QStringLiteral("Позвоночник"), QStringLiteral("figure.stand"), scopeButtons_);
    connect(spine_, &QAbstractButton::clicked, this,
            [this] { editSettings(stage_, [](FieldSettings& s) { s.visible = atlasLayers(kSpineParts); }); });
    buttons->addWidget(spine_);
    buttons->addStretch(1);
    column->addWidget(scopeButtons_);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        // Row order follows anatomicParts(), which makes the first five rows the ones the spine
        // button shows.
        rows_[index] =
            new FieldLayerRow(stage_, FieldLayer::atlas(FieldLayer::anatomicParts().at(index)), std::nullopt, content);
        rows->addWidget(rows_[index]);
    }
    column->addLayout(rows);

    // One container holds the headline, sliders and reset, so refresh() can show or hide them
    // together.
    alignment_ = new QWidget(content);
    auto* alignment = new QVBoxLayout(alignment_);
    alignment->setContentsMargins(0, 0, 0, 0);
    alignment->setSpacing(kSpacing);
    alignment->addWidget(new SymbolLabel(QStringLiteral("move.3d"), QStringLiteral("Ручное совмещение"),
                                         themeFont(TextStyle::headline), CorvasseTheme::text(), alignment_));
    for (std::size_t index = 0; index < kPoseTable.size(); ++index) {
        const PoseSlider& slider = kPoseTable[index];
        // No range is passed here: the minimum and maximum reach the slider with its value,
        // through showValue() in refresh(). The callback copies the field pointer, so it does not
        // depend on the loop's reference.
        pose_[index] = new FieldSliderRow(
            QString::fromUtf8(slider.title), QString::fromUtf8(slider.suffix),
            [this, field = slider.field](double value) {
                editSettings(stage_, [field, value](FieldSettings& s) { s.pose.*field = value; });
            },
            alignment_);
        alignment->addWidget(pose_[index]);
    }
    reset_ = makeSmallButton(QStringLiteral("Сбросить привязку"), QStringLiteral("arrow.uturn.backward"), alignment_);
    // Only the pose in the settings is replaced; the sliders move back when refresh() next reads
    // it.
    connect(reset_, &QAbstractButton::clicked, this,
            [this] { editSettings(stage_, [](FieldSettings& s) { s.pose = FieldPose::identity(); }); });
    alignment->addWidget(reset_, 0, Qt::AlignLeft);
    column->addWidget(alignment_);

    credit_ = makeWrappedLabel(kCredit, themeFont(TextStyle::caption2), CorvasseTheme::muted(), content);
    column->addWidget(credit_);
    // Has to come last, because refresh() touches every widget created above and gives the sliders
    // their first values and ranges.
    refresh();
}

void FieldAtlasGroup::refresh() {
    const FieldSettings& settings = stage_.settings();
    const bool overlay = settings.scope == FieldMode::overlay;
    group_->setExpanded(stage_.panels().atlasOpen);

    overlayNote_->setVisible(overlay);
    // The text is set even while the note is hidden, so it is already right when the overlay scope
    // shows it.
    overlayNote_->setText(settings.registration ? kRegisteredNote : kManualNote);
    scopeButtons_->setVisible(settings.scope == FieldMode::atlas);
    for (FieldLayerRow* row : rows_) row->refresh();

    // All three conditions are needed: the stage uses the atlas, the scope is the overlay, and
    // there is no registration. Once landmarks place the atlas, the manual pose is not offered.
    alignment_->setVisible(stage_.usingAtlas() && overlay && !settings.registration);
    // Runs for hidden sliders too, so they hold current values when the alignment reappears.
    for (std::size_t index = 0; index < kPoseTable.size(); ++index) {
        const PoseSlider& slider = kPoseTable[index];
        pose_[index]->showValue(settings.pose.*slider.field, slider.minimum, slider.maximum);
    }
}

}  // namespace varnholt
