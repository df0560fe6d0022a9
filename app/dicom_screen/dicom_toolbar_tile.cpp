/*
 * Draws the title bar's tiles and split dropdowns and keeps their state. Each control writes its
 * hover key into one shared DICOMToolbarHover when the pointer enters and withdraws it on leaving.
 * Every change of that value repaints the controls connected to it, and each paint compares the
 * shared key with its own to choose the hover fill. The controls' setters return early when
 * nothing changes, otherwise they store the new state and ask for a repaint. The hover object is
 * held as a plain pointer and used without a check, so it must be non-null and outlive the
 * controls.
 */
#include "dicom_screen/dicom_toolbar_tile.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <utility>

#include "dicom_screen/dicom_toolbar_glyph.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/colour_opacity.h"

namespace varnholt {

namespace {

constexpr qreal kGlyphSide = 26;
constexpr qreal kGlyphCaptionSpacing = 3;
// The caption is laid out at twice its size, so its half-point size stays exact.
constexpr int kCaptionLayoutPixels = 21;
// 10.5 / 21 gives 0.5; widths and heights measured with the layout font are multiplied by this to
// get points.
constexpr qreal kCaptionLayoutScale = kTileCaptionSize / kCaptionLayoutPixels;

}  // namespace

qreal tileWidth(const QString& glyph) {
    // Names match exactly, case included. The array size must equal the number of entries: a
    // larger one would leave null names at the end, which match an empty glyph and return width 0.
    static const std::array<std::pair<const char*, qreal>, 23> kWidths{{
        {"archive", 37},  {"pan", 37},    {"cine", 37},   {"folder", 50},     {"help", 50},     {"disc", 61},
        {"download", 59}, {"save", 59},   {"grid", 45},   {"undo", 45},       {"overlays", 52}, {"zoom", 52},
        {"browse", 40},   {"window", 34}, {"mpr", 34},    {"volume", 34},     {"rotate", 49},   {"cabinet", 49},
        {"sync", 35},     {"field", 35},  {"attach", 42}, {"fullscreen", 38}, {"back", 38},
    }};
    for (const auto& [name, width] : kWidths)
        if (glyph == QLatin1String(name)) return width;
    return 55;
}

bool tileLit(bool active, const std::set<int>& buttons) { return active || buttons.count(0) > 0; }

QString dropdownHoverKey(const QString& title) { return title + QStringLiteral(" · меню"); }

QFont tileCaptionFont() { return themeFontOfSize(kCaptionLayoutPixels, QFont::Medium); }

// Shrinks first and cuts only if that is not enough. For a width of 35, a caption 40 wide gets 35
// / 40 = 0.875 and fits whole; one 50 wide would need 0.7, is held at 0.86, still takes 43 and is
// therefore elided.
TileCaption fitTileCaption(const QString& title, qreal width) {
    const QFontMetricsF metrics(tileCaptionFont());
    const qreal natural = metrics.horizontalAdvance(title) * kCaptionLayoutScale;
    if (natural <= width) return {title, 1.0};
    const qreal scale = std::max(kTileCaptionMinimumScale, width / natural);
    // The tolerance absorbs rounding: natural * (width / natural) can land a hair above width, and
    // a caption that fits would then be cut.
    if (natural * scale <= width + 1e-9) return {title, scale};
    // Eliding measures in layout pixels, so the width is converted back: 35 / (0.5 × 0.86) is
    // about 81.4.
    const qreal layoutWidth = width / (kCaptionLayoutScale * scale);
    return {metrics.elidedText(title, Qt::ElideRight, layoutWidth), scale};
}

void DICOMToolbarHover::enter(const QString& key) { set(key); }

void DICOMToolbarHover::leave(const QString& key) {
    if (key_ == key) set(std::nullopt);
}

void DICOMToolbarHover::set(std::optional<QString> key) {
    // An unchanged key sends no signal, which spares the whole bar a repaint.
    if (key_ == key) return;
    key_ = std::move(key);
    emit changed();
}

DICOMToolbarTile::DICOMToolbarTile(QString glyph, QString title, QString help, DICOMToolbarHover* hover,
                                   QWidget* parent)
    : QAbstractButton(parent), glyph_(std::move(glyph)), hover_(hover) {
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);  // carries the selected state to screen readers while lit
    setCursor(Qt::PointingHandCursor);
    setFixedSize(static_cast<int>(tileWidth(glyph_)), kToolbarTileHeight);
    setTexts(title, help);
    connect(hover_, &DICOMToolbarHover::changed, this, qOverload<>(&QWidget::update));
}

void DICOMToolbarTile::setGlyph(const QString& glyph) {
    if (glyph == glyph_) return;
    glyph_ = glyph;
    setFixedSize(static_cast<int>(tileWidth(glyph_)), kToolbarTileHeight);
    update();
}

void DICOMToolbarTile::setTexts(const QString& title, const QString& help) {
    // A null title marks the first call, from the constructor; without that test, empty texts
    // would compare equal to the unset members and the setup below would be skipped.
    if (title == title_ && help == help_ && !title_.isNull()) return;
    // Must run before help_ is overwritten. If the shared key kept the old text, leaveEvent would
    // later pass the new one, leave() would find no match and the stale hover would stay.
    if (help != help_ && hover_->key() == help_ && underMouse()) hover_->enter(help);
    title_ = title;
    help_ = help;
    setText(title_);
    setToolTip(help_);
    refreshAccessibility();
    update();
}

void DICOMToolbarTile::setState(bool active, std::set<int> buttons) {
    if (active == active_ && buttons == buttons_) return;
    active_ = active;
    buttons_ = std::move(buttons);
    refreshAccessibility();
    update();
}

void DICOMToolbarTile::refreshAccessibility() {
    setAccessibleName(title_);
    // Checked mirrors lit(), so both setters that can alter the name or the lit state come through
    // here.
    setChecked(lit());
}

void DICOMToolbarTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled()) painter.setOpacity(0.4);
    const bool isLit = lit();
    // Lit wins over hovered, so a lit tile looks the same with the pointer on it.
    const bool hovered = !isLit && hover_->key() == help_;
    const qreal fillOpacity = isLit ? 0.18 : hovered ? 0.11 : 0;
    const qreal borderOpacity = isLit ? 0.65 : hovered ? 0.29 : 0;
    // Half a point of inset centres the 1-point border inside the widget, so its outer half is not
    // clipped.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(plate, 8, 8);
    if (fillOpacity > 0) painter.fillPath(shape, withOpacity(CorvasseTheme::accent(), fillOpacity));
    if (borderOpacity > 0) painter.strokePath(shape, QPen(withOpacity(CorvasseTheme::accent(), borderOpacity), 1));

    const qreal inner = width() - 2.0;
    const QFontMetricsF metrics(tileCaptionFont());
    const qreal captionHeight = metrics.height() * kCaptionLayoutScale;
    // Uses the full caption height even when the caption is shrunk, so glyphs stay level across
    // tiles; lineTop below centres the smaller text within that same height.
    const qreal top = (height() - (kGlyphSide + kGlyphCaptionSpacing + captionHeight)) / 2;
    paintDICOMGlyph(painter, QRectF((width() - kGlyphSide) / 2, top, kGlyphSide, kGlyphSide), glyph_, buttons_);

    const TileCaption caption = fitTileCaption(title_, inner);
    painter.setPen(isLit ? CorvasseTheme::mint() : CorvasseTheme::text());
    painter.setFont(tileCaptionFont());
    const qreal scale = kCaptionLayoutScale * caption.scale;
    const qreal lineTop = top + kGlyphSide + kGlyphCaptionSpacing + (captionHeight - captionHeight * caption.scale) / 2;
    // The origin moves to the top centre of the caption before scaling, so the text shrinks around
    // its middle. The rectangle is widened to match: an inner width of 35 at scale 0.5 is 70
    // layout pixels, drawn from -35 to 35.
    painter.translate(1 + inner / 2, lineTop);
    painter.scale(scale, scale);
    const qreal layoutWidth = inner / scale;
    painter.drawText(QRectF(-layoutWidth / 2, 0, layoutWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     caption.text);
}

void DICOMToolbarTile::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hover_->enter(help_);
}

void DICOMToolbarTile::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hover_->leave(help_);
}

DICOMToolbarDropdown::DICOMToolbarDropdown(QString title, std::function<void(QMenu&)> fill, DICOMToolbarHover* hover,
                                           QWidget* parent)
    : QToolButton(parent), fill_(std::move(fill)), hover_(hover) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kToolbarDropdownWidth, kToolbarTileHeight);
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    // Filling on aboutToShow lets item captions reflect the state at the moment of opening.
    connect(menu, &QMenu::aboutToShow, this, &DICOMToolbarDropdown::rebuildMenu);
    // The open menu holds the pointer, so no leave reaches the dropdown when the pointer
    // has moved away meanwhile; its hover ends with the menu.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) hover_->leave(hoverKey());
    });
    setMenu(menu);
    setTitle(title);
    connect(hover_, &DICOMToolbarHover::changed, this, qOverload<>(&QWidget::update));
}

void DICOMToolbarDropdown::setTitle(const QString& title) {
    if (title == title_ && !title_.isNull()) return;
    // The old key has to be taken before title_ changes, since hoverKey() is derived from it; it
    // tells whether the shared hover belongs to this dropdown and should move to the new title.
    const QString previous = hoverKey();
    title_ = title;
    if (hover_->key() == previous && underMouse()) hover_->enter(hoverKey());
    setToolTip(hoverKey());
    setAccessibleName(hoverKey());
    update();
}

void DICOMToolbarDropdown::rebuildMenu() {
    // Without clearing, each opening would append another copy of the items.
    menu()->clear();
    if (fill_) fill_(*menu());
}

void DICOMToolbarDropdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled()) painter.setOpacity(0.4);
    if (hover_->key() == hoverKey()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(shape, withOpacity(CorvasseTheme::accent(), 0.17));
    }
    // The chevron, a little above the middle.
    const QPointF centre(width() / 2.0, height() / 2.0 - 6);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-3.2, -1.6));
    chevron.lineTo(centre + QPointF(0, 1.6));
    chevron.lineTo(centre + QPointF(3.2, -1.6));
    painter.strokePath(chevron, QPen(CorvasseTheme::mint(), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void DICOMToolbarDropdown::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    hover_->enter(hoverKey());
}

void DICOMToolbarDropdown::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    hover_->leave(hoverKey());
}

namespace {

class ToolbarSeparator final : public QWidget {
public:
    explicit ToolbarSeparator(QWidget* parent) : QWidget(parent) { setFixedSize(7, 34); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath capsule;
        // The line is 1 wide at x = 3, which leaves 3 points free on either side of the 7-point
        // widget.
        capsule.addRoundedRect(QRectF(3, 0, 1, 34), 0.5, 0.5);
        painter.fillPath(capsule, withOpacity(CorvasseTheme::mint(), 0.2));
    }
};

}  // namespace

QWidget* makeToolbarSeparator(QWidget* parent) { return new ToolbarSeparator(parent); }

// The new split widget becomes the parent of both controls and so deletes them with itself; the
// caller owns it only through `parent`.
QWidget* makeToolbarSplit(DICOMToolbarTile* tile, DICOMToolbarDropdown* dropdown, QWidget* parent) {
    auto* split = new QWidget(parent);
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tile->setParent(split);
    dropdown->setParent(split);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    row->addWidget(dropdown, 0, Qt::AlignVCenter);
    return split;
}

}  // namespace varnholt
