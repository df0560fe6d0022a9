/*
 * Keeps a list of pointers to the workspace's filtered meshes and turns each into texts, a colour
 * and a selected flag on request; the delegate reads only these roles and not the workspace. A
 * query change replaces the pointers inside a model reset, while a selection change leaves the
 * rows alone and announces selectedRole. Measuring and painting both build their lines through
 * rowLines(), so a row's height fits what is drawn in it. The meshes pointed to must stay alive
 * until the next refill.
 */
#include "atlas_screen/atlas_structure_rows.h"

#include <QPainter>

#include <algorithm>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_row_lines.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kHorizontalPadding = 9;
constexpr int kVerticalPadding = 7;
constexpr int kSymbolSide = 14;
constexpr int kSymbolGap = 8;
constexpr int kLineSpacing = 2;
// Part of the row's height but not of its card: it is the empty strip under each card.
constexpr int kRowGap = 4;
constexpr qreal kCornerRadius = 10;

QColor selectedGround() {
    QColor mint = CorvasseTheme::systemMint();
    mint.setAlphaF(0.12f);
    return mint;
}

// White at an alpha of qRound(6.375) = 6 out of 255.
QColor restingGround() { return QColor(255, 255, 255, qRound(0.025 * 255)); }

/// The three lines of a row.
std::vector<AtlasRowLine> rowLines(const QModelIndex& index) {
    // Top to bottom. The Latin line's colour comes from the model, since it depends on the mesh's
    // label; the other two are fixed.
    return {
        {index.data(Qt::DisplayRole).toString(), themeFont(TextStyle::caption), CorvasseTheme::text()},
        {index.data(AtlasStructureRows::latinRole).toString(), themeFont(TextStyle::caption2),
         index.data(AtlasStructureRows::latinColourRole).value<QColor>()},
        {index.data(AtlasStructureRows::identifiersRole).toString(), themeMonospacedFont(TextStyle::caption2),
         CorvasseTheme::mint()},
    };
}

}  // namespace

AtlasStructureRows::AtlasStructureRows(AtlasWorkspace& atlas, QObject* parent)
    : QAbstractListModel(parent), atlas_(atlas), meshes_(atlas.filtered()) {
    connect(&atlas_, &AtlasWorkspace::queryChanged, this, &AtlasStructureRows::refill);
    connect(&atlas_, &AtlasWorkspace::selectedIDChanged, this, [this] {
        // The guard matters because an empty list would give index(-1), which is not a valid end
        // of a range. All rows are announced, as the previously selected one is not remembered
        // here and has to lose its ground too.
        if (!meshes_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {selectedRole});
    });
}

void AtlasStructureRows::refill() {
    beginResetModel();
    // Replaced between the begin and end calls, so that attached views drop their old indexes
    // before the row count changes.
    meshes_ = atlas_.filtered();
    endResetModel();
}

int AtlasStructureRows::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(meshes_.size());
}

QVariant AtlasStructureRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AnatomyMesh& mesh = *meshes_[static_cast<std::size_t>(index.row())];
    const auto found = atlas_.annotations().find(mesh.id);
    // Null when the catalogue has no annotation for the mesh; the uses below must allow for that.
    const AnatomyLabel* label = found == atlas_.annotations().end() ? nullptr : &found->second;
    const QString latin = atlasText(label ? std::string_view(label->latin) : AnatomyLabel::unlinked);
    switch (role) {
        case Qt::DisplayRole:
            return atlasText(mesh.title());
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return atlasText(mesh.title()) + u'\n' + latin + u'\n' + structureIdentifiers(mesh, label);
        case meshIDRole:
            return atlasText(mesh.id);
        case latinRole:
            return latin;
        case latinColourRole:
            // Orange covers two cases: no label at all, and a label without a term.
            return label && label->term ? CorvasseTheme::muted() : CorvasseTheme::orange();
        case identifiersRole:
            return structureIdentifiers(mesh, label);
        case selectedRole:
            // Compared on each request rather than stored, so a repaint after dataChanged sees the
            // current selection.
            return mesh.id == atlas_.selectedID();
        default:
            return {};
    }
}

QSize AtlasStructureDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int lines = atlasRowLinesHeight(rowLines(index), kLineSpacing);
    return {1, kVerticalPadding + std::max(kSymbolSide, lines) + kVerticalPadding + kRowGap};
}

void AtlasStructureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QRect card = option.rect.adjusted(0, 0, 0, -kRowGap);
    const bool selected = index.data(AtlasStructureRows::selectedRole).toBool();
    paintSurface(*painter, QRectF(card), selected ? selectedGround() : restingGround(), Qt::transparent, 0,
                 kCornerRadius);
    const QRect symbol(card.left() + kHorizontalPadding, card.top() + kVerticalPadding, kSymbolSide, kSymbolSide);
    // The pixmap is made for the device's pixel density, so the symbol stays sharp on a scaled
    // display.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(symbol, symbolPixmap(QStringLiteral("cube"), symbol.size(), CorvasseTheme::mint(), ratio));
    // QRect::right() is the last pixel inside, hence the + 1 here and in the width below. For a
    // card at 0 that is 300 wide, the symbol covers 9 to 22, the text starts at 31 and is 299 + 1
    // - 9 - 31 = 260 wide.
    const int left = symbol.right() + 1 + kSymbolGap;
    paintAtlasRowLines(*painter,
                       QRect(left, card.top() + kVerticalPadding, card.right() + 1 - kHorizontalPadding - left,
                             card.height() - 2 * kVerticalPadding),
                       rowLines(index), kLineSpacing);
}

}  // namespace varnholt
