#include "field/field_toolbar.h"

#include <QHBoxLayout>

#include "field/field_stage.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 7;

QString symbolOf(FieldMode mode) {
    switch (mode) {
        case FieldMode::atlas:
            return QStringLiteral("figure.stand");
        case FieldMode::study:
            return QStringLiteral("square.stack.3d.up");
        case FieldMode::overlay:
            return QStringLiteral("square.2.layers.3d");
    }
    return {};
}

QString symbolOf(FieldAction action) {
    switch (action) {
        case FieldAction::rotate:
            return QStringLiteral("rotate.3d");
        case FieldAction::probe:
            return QStringLiteral("scope");
        case FieldAction::cut:
            return QStringLiteral("square.split.2x1");
    }
    return {};
}

}  // namespace

FieldToolbar::FieldToolbar(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    setObjectName(QStringLiteral("fieldToolbar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    const auto button = [&](const QString& title, const QString& symbol, auto action) {
        CorvasseButton* made = makeSmallButton(title, symbol, this);
        connect(made, &QAbstractButton::clicked, this, action);
        row->addWidget(made);
        return made;
    };
    const auto divider = [&] { row->addWidget(makeVerticalDivider(CorvasseTheme::line(), this)); };

    section_ = button(QStringLiteral("Сечение"), QStringLiteral("sidebar.left"), [this] { stage_.toggleLeftPanel(); });
    divider();
    for (const FieldMode mode : kAllFieldModes)
        modes_[mode] =
            button(platform::utf8Text(rawValue(mode)), symbolOf(mode), [this, mode] { stage_.chooseMode(mode); });
    divider();
    if (stage_.inputs().isMRI)
        mask_ = button(QStringLiteral("Маска .nii"), QStringLiteral("square.and.arrow.down"),
                       [this] { stage_.presentImport(); });
    for (const FieldAction action : kAllFieldActions)
        actions_[action] = button(platform::utf8Text(rawValue(action)), symbolOf(action),
                                  [this, action] { stage_.chooseAction(action); });
    divider();
    behind_ = button(QStringLiteral("Сзади"), QStringLiteral("figure.stand"), [this] { stage_.viewFromBehind(); });
    faceSection_ = button(QStringLiteral("К срезу"), QStringLiteral("viewfinder"), [this] { stage_.faceSection(); });
    fit_ = button(QStringLiteral("Вписать"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
                  [this] { stage_.fitView(); });

    for (const auto change : {&FieldStage::panelsChanged, &FieldStage::settingsChanged, &FieldStage::viewChanged,
                              &FieldStage::prepChanged, &FieldStage::importChanged})
        connect(&stage_, change, this, &FieldToolbar::refresh);
    refresh();
}

void FieldToolbar::refresh() {
    section_->setProminent(stage_.panels().leftPanel);
    const bool prepared = stage_.prep().has_value();
    for (const auto& [mode, button] : modes_) {
        button->setProminent(stage_.settings().scope == mode);
        button->setEnabled(prepared);
    }
    if (mask_) mask_->setEnabled(prepared && !stage_.import().reading);
    for (const auto& [action, button] : actions_) button->setProminent(stage_.view().action == action);
}

}  // namespace varnholt
