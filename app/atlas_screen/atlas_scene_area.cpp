/*
 * Stacks the 3D view, the structure card, the view bar and the corner mask as overlapping
 * children, which no layout manages. placeLayers therefore sets every position by hand, and it
 * runs at the end of the constructor, on each resize and whenever the card reports a change.
 * Siblings created later lie on top, and the corner mask is raised above them all once they exist.
 * The bar's text follows the atlas's projection.
 */
#include "atlas_screen/atlas_scene_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <utility>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "atlas_screen/atlas_structure_card.h"
#include "atlas_screen/native_atlas_view.h"
#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr qreal kCornerRadius = 18;
constexpr int kCardInset = 12;
constexpr int kBarSymbolSide = 12;

/// What lies outside the area's rounded rectangle, painted in the ground of the screen, so
/// that the 3D view beneath looks cut to the rounded shape.
class RoundedCorners final : public QWidget {
public:
    // The mask covers the whole area, so without this it would take every click and drag meant for
    // the 3D view beneath.
    explicit RoundedCorners(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents, true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        // Taking the rounded shape from the full rectangle leaves just the four corner pieces; the
        // middle stays unpainted and the scene shows through.
        painter.fillPath(outside.subtracted(inside), palette().color(QPalette::Window));
    }
};

/// The bar along the bottom edge: black at 50 %.
class ViewBar final : public QWidget {
public:
    explicit ViewBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("atlasViewBar"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.5 * 255)));
    }
};

}  // namespace

AtlasSceneArea::AtlasSceneArea(AtlasWorkspace& atlas, std::optional<std::filesystem::path> sceneReport, QWidget* parent)
    : QWidget(parent), atlas_(atlas) {
    setObjectName(QStringLiteral("atlasSceneArea"));
    setMinimumHeight(kAtlasSceneMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    view_ = new NativeAtlasView(atlas_, std::move(sceneReport), this);
    corners_ = new RoundedCorners(this);
    card_ = new AtlasStructureCard(atlas_, this);

    bar_ = new ViewBar(this);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    viewText_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::text(), bar_);
    viewText_->setObjectName(QStringLiteral("atlasViewText"));
    row->addWidget(viewText_);
    // The stretch pushes the symbol and its caption to the right end, away from the view text.
    row->addStretch(1);
    auto* symbol = new QLabel(bar_);
    symbol->setPixmap(symbolPixmap(QStringLiteral("viewfinder"), QSize(kBarSymbolSide, kBarSymbolSide),
                                   CorvasseTheme::text(), devicePixelRatioF()));
    row->addWidget(symbol);
    row->addWidget(makeLabel(QString::fromUtf8(atlas_texts::kViewLabel), themeFont(TextStyle::caption),
                             CorvasseTheme::text(), bar_));

    // The rounded corners lie over everything else, the bar's ends included.
    corners_->raise();
    // The card has already refreshed itself in its own constructor, before this connection, so its
    // first placement comes from the placeLayers call below.
    connect(card_, &AtlasStructureCard::changed, this, &AtlasSceneArea::placeLayers);
    connect(&atlas_, &AtlasWorkspace::projectionChanged, this, &AtlasSceneArea::refreshViewText);
    refreshViewText();
    placeLayers();
}

void AtlasSceneArea::refreshViewText() { viewText_->setText(viewText(atlas_.projection())); }

// The bar takes its height from its content and sits on the bottom edge: in an area 600 high, a
// bar of 30 starts at 570. The card's width must be settled before its height, because its lines
// wrap and a narrower card is taller. An area 300 wide offers the card 300 − 2 × 12 = 276.
void AtlasSceneArea::placeLayers() {
    const QRect area = rect();
    view_->setGeometry(area);
    corners_->setGeometry(area);
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(0, area.height() - barHeight, area.width(), barHeight);
    const int cardWidth = card_->widthWithin(area.width() - 2 * kCardInset);
    card_->setGeometry(kCardInset, kCardInset, cardWidth, card_->heightForWidth(cardWidth));
}

// This ground lies beneath the child widgets, so it shows only where the 3D view leaves it
// uncovered.
void AtlasSceneArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSurface(painter, QRectF(rect()), QColor(0, 0, 0, qRound(0.5 * 255)), Qt::transparent, 0, kCornerRadius);
}

void AtlasSceneArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

}  // namespace varnholt
