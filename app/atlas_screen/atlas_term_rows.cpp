/*
 * Lists the workspace's terms as pointers that are fetched again, inside a model reset, at each
 * query change. Selection plays no part here, so a reset is the model's only change signal. The
 * delegate gets its texts through the model's roles and builds the same three lines for measuring
 * and for painting, which keeps the two in step.
 */
#include "atlas_screen/atlas_term_rows.h"

#include <QPainter>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_row_lines.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kHorizontalPadding = 4;
constexpr int kVerticalPadding = 5;
constexpr int kLineSpacing = 2;

std::vector<AtlasRowLine> rowLines(const QModelIndex& index) {
    // Top to bottom; the order and fonts decide the height that sizeHint() reports.
    return {
        {index.data(Qt::DisplayRole).toString(), themeFont(TextStyle::subheadline), CorvasseTheme::text()},
        {index.data(AtlasTermRows::englishRole).toString(), themeFont(TextStyle::caption), CorvasseTheme::muted()},
        {index.data(AtlasTermRows::referenceRole).toString(), themeMonospacedFont(TextStyle::caption2),
         CorvasseTheme::mint()},
    };
}

}  // namespace

// Filled at once, so the list has its rows before the first queryChanged.
AtlasTermRows::AtlasTermRows(AtlasWorkspace& atlas, QObject* parent)
    : QAbstractListModel(parent), atlas_(atlas), terms_(atlas.terms()) {
    connect(&atlas_, &AtlasWorkspace::queryChanged, this, &AtlasTermRows::refill);
}

void AtlasTermRows::refill() {
    beginResetModel();
    // The old pointers are dropped here; nothing may use them after the reset begins.
    terms_ = atlas_.terms();
    endResetModel();
}

int AtlasTermRows::rowCount(const QModelIndex& parent) const {
    // Zero under a valid parent, since the list has no nested rows.
    return parent.isValid() ? 0 : static_cast<int>(terms_.size());
}

QVariant AtlasTermRows::data(const QModelIndex& index, int role) const {
    // Also turns away a row beyond the present list, which would index past the end of terms_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AnatomyTerm& term = *terms_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return atlasText(term.latin);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // One text for both roles, in the order in which the lines are painted.
            return atlasText(term.latin) + u'\n' + atlasText(term.english) + u'\n' + termReference(term);
        case englishRole:
            return atlasText(term.english);
        case referenceRole:
            return termReference(term);
        default:
            return {};
    }
}

QSize AtlasTermDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {1, kVerticalPadding + atlasRowLinesHeight(rowLines(index), kLineSpacing) + kVerticalPadding};
}

void AtlasTermDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Takes off the padding that sizeHint() added, so a row 55 high leaves 45 for the lines.
    const QRect area =
        option.rect.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    paintAtlasRowLines(*painter, area, rowLines(index), kLineSpacing);
}

}  // namespace varnholt
