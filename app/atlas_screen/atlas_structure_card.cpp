/*
 * Shows the selected structure's annotation as six stacked labels on a dark rounded ground.
 * refresh looks up the selected mesh and its annotation, fills the labels, hides the card when
 * something is missing or labels are switched off, and then emits changed. The card does not
 * resize itself: its owner answers that signal by asking widthWithin for a width and then the
 * layout for the matching height.
 */
#include "atlas_screen/atlas_structure_card.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kHorizontalPadding = 12;
constexpr int kVerticalPadding = 10;
constexpr int kLineSpacing = 3;
constexpr qreal kCornerRadius = 12;

// The order from top to bottom and the index into both lines_ and the looks table, so a line added
// or moved here must be added or moved there too. lineCount stays last, as it is the number of
// lines.
enum Line { latinLine, sideLine, nameLine, englishLine, sourceLine, methodLine, lineCount };

}  // namespace

AtlasStructureCard::AtlasStructureCard(AtlasWorkspace& atlas, QWidget* parent) : QWidget(parent), atlas_(atlas) {
    setObjectName(QStringLiteral("atlasStructureCard"));
    // Applies to the child labels as well, so a drag that starts on the card's text still reaches
    // the scene.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    stack->setSpacing(kLineSpacing);
    const struct {
        QFont font;
        QColor colour;
    } looks[lineCount] = {
        {themeFont(TextStyle::headline), Qt::white},
        {themeFont(TextStyle::caption, QFont::Bold), CorvasseTheme::mint()},
        {themeFont(TextStyle::caption), CorvasseTheme::text()},
        {themeFont(TextStyle::caption2), CorvasseTheme::muted()},
        {themeMonospacedFont(TextStyle::caption2), CorvasseTheme::mint()},
        {themeFont(TextStyle::caption2), CorvasseTheme::muted()},
    };
    for (int at = 0; at < lineCount; ++at) {
        lines_[at] = makeLabel(QString(), looks[at].font, looks[at].colour, this);
        lines_[at]->setWordWrap(true);
        stack->addWidget(lines_[at]);
    }
    connect(&atlas_, &AtlasWorkspace::selectedIDChanged, this, &AtlasStructureCard::refresh);
    connect(&atlas_, &AtlasWorkspace::labelsChanged, this, &AtlasStructureCard::refresh);
    refresh();
}

void AtlasStructureCard::refresh() {
    const std::optional<AnatomyAtlas>& catalog = atlas_.catalog();
    const AnatomyMesh* mesh = catalog ? catalog->mesh(atlas_.selectedID()) : nullptr;
    // Without a mesh the search result is set to end(), so a found annotation implies a mesh. The
    // block below relies on this when it reads mesh without a check of its own.
    const auto found = mesh ? atlas_.annotations().find(mesh->id) : atlas_.annotations().end();
    wanted_ = atlas_.labels() && found != atlas_.annotations().end();
    if (wanted_) {
        const AnatomyLabel& label = found->second;
        const QString title = atlasText(mesh->title());
        const QString english = atlasText(mesh->english);
        lines_[latinLine]->setText(atlasText(label.latin));
        // Set on every refresh because the label is reused: white when the annotation carries a
        // term, orange when it does not.
        setForeground(lines_[latinLine], label.term ? QColor(Qt::white) : CorvasseTheme::orange());
        lines_[sideLine]->setText(atlasText(label.side));
        lines_[nameLine]->setText(title);
        lines_[englishLine]->setText(english);
        lines_[sourceLine]->setText(atlasText(label.source));
        lines_[methodLine]->setText(atlasText(label.method));
        lines_[sideLine]->setVisible(!label.side.empty());
        // The English name is left out when it would only repeat the title above it. Hidden lines
        // take no room in the layout and are skipped by widthWithin.
        lines_[englishLine]->setVisible(english != title);
    }
    setVisible(wanted_);
    // Comes after the texts and visibilities are set, since the receiver measures the lines at
    // once.
    emit changed();
}

// The widest line decides: an advance of 100 gives 100 + 1 + 2 × 12 = 125, cut to the card's
// maximum and to the room available. Negative room in a very narrow area gives 0. isHidden looks
// at a line's own flag, so the measure also works while the whole card is hidden, when isVisible
// would be false for each line.
int AtlasStructureCard::widthWithin(int available) const {
    int widest = 0;
    for (const QLabel* line : lines_)
        if (!line->isHidden()) widest = std::max(widest, QFontMetrics(line->font()).horizontalAdvance(line->text()));
    // One pixel more than the text's advance, so that a line that fits is never wrapped.
    return std::max(0, std::min({widest + 1 + 2 * kHorizontalPadding, kAtlasCardMaximumWidth, available}));
}

void AtlasStructureCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSurface(painter, QRectF(rect()), QColor(0, 0, 0, qRound(0.75 * 255)), Qt::transparent, 0, kCornerRadius);
}

}  // namespace varnholt
