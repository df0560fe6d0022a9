/*
 * Passes clicks to the workspace and shows the workspace's state, keeping no direction or switch
 * state of its own. A tile or switch click calls a setter; the change signals lead to refresh(),
 * which sets every accent and the check mark from the workspace. Tiles share their index with
 * kAllAtlasProjections, which both tile() and refresh() rely on.
 */
#include "atlas_screen/atlas_view_row.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "theme/action_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

AtlasViewRow::AtlasViewRow(AtlasWorkspace& atlas, QWidget* parent) : QWidget(parent), atlas_(atlas) {
    setObjectName(QStringLiteral("atlasViewRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (std::size_t at = 0; at < kAllAtlasProjections.size(); ++at) {
        const AtlasProjection projection = kAllAtlasProjections[at];
        tiles_[at] = new ActionIcon(
            projectionTitle(projection), projectionSymbol(projection), false,
            [this, projection] {
                // The direction is captured by value, as the loop variable is gone by the time of
                // a click.
                if (atlas_.projection() != projection) atlas_.setProjection(projection);
            },
            this);
        tiles_[at]->setControlSize(ControlSize::small);
        row->addWidget(tiles_[at], 0, Qt::AlignVCenter);
    }
    // Takes the spare width, so the tiles stay at one end and the switch at the other.
    row->addStretch(1);
    labels_ = new QCheckBox(QString::fromUtf8(atlas_texts::kLabelsSwitch), this);
    labels_->setFont(themeFont(TextStyle::caption));
    // clicked, not toggled: setChecked() in refresh() emits toggled as well, and would send the
    // workspace's own value back to it.
    connect(labels_, &QCheckBox::clicked, this, [this](bool checked) { atlas_.setLabels(checked); });
    row->addWidget(labels_, 0, Qt::AlignVCenter);

    connect(&atlas_, &AtlasWorkspace::projectionChanged, this, &AtlasViewRow::refresh);
    connect(&atlas_, &AtlasWorkspace::labelsChanged, this, &AtlasViewRow::refresh);
    // Shows the initial state, before any signal has come.
    refresh();
}

ActionIcon* AtlasViewRow::tile(AtlasProjection projection) const {
    for (std::size_t at = 0; at < kAllAtlasProjections.size(); ++at)
        if (kAllAtlasProjections[at] == projection) return tiles_[at];
    // Reached only for a value outside kAllAtlasProjections.
    return nullptr;
}

void AtlasViewRow::refresh() {
    for (std::size_t at = 0; at < kAllAtlasProjections.size(); ++at)
        tiles_[at]->setAccent(kAllAtlasProjections[at] == atlas_.projection());
    labels_->setChecked(atlas_.labels());
}

}  // namespace varnholt
