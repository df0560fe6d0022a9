/*
 * Composes, places and paints the corner texts of one panel. Workspace and pane signals queue one
 * refresh, which builds the new text, compares it with text_ and asks for a repaint of the old and
 * new text areas. The same placeBlocks function serves both that repaint region and paintEvent, so
 * the two must keep using it for the invalidated area to match what is drawn. Placement runs from
 * block widths to laid lines to block bounds, with no layout stored between paints.
 */
#include "panels/dicom_panel_overlay.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "panels/dicom_panel_content.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

const QColor kOverlayText = QColor::fromRgbF(1.0f, 0.89f, 0.29f);
const QColor kOverlayHighlight = QColor::fromRgbF(1.0f, 0.46f, 0.37f);

constexpr double kMarginX = 7;
constexpr double kMarginY = 5;
constexpr double kLineSpacing = 1;
constexpr double kBlockGap = 8;  // kept free between the blocks of one row

// Measuring and drawing both use this choice, so a style with another font must be added here for
// widths and heights to fit.
QFont fontOf(const DICOMOverlayLine& line) {
    return line.style == DICOMOverlayLine::Style::notice ? themeFont(TextStyle::caption2)
                                                         : DICOMPanelOverlay::lineFont();
}

QColor colourOf(const DICOMOverlayLine& line) {
    switch (line.style) {
        case DICOMOverlayLine::Style::highlighted:
            return kOverlayHighlight;
        case DICOMOverlayLine::Style::notice:
            return CorvasseTheme::orange();
        case DICOMOverlayLine::Style::plain:
            break;
    }
    return kOverlayText;
}

/// One line as it is laid out: its font, text (elided when it must stay on one line) and height.
struct LaidLine {
    // Points into the caller's lines, so the overlay text must outlive the laid-out result.
    const DICOMOverlayLine* line;
    QFont font;
    QString text;
    double height;
};

std::vector<LaidLine> layLines(const std::vector<DICOMOverlayLine>& lines, double width, Qt::Alignment alignment) {
    std::vector<LaidLine> laid;
    for (const DICOMOverlayLine& line : lines) {
        const QFont font = fontOf(line);
        const QFontMetricsF metrics(font);
        // A single line is shortened with an ellipsis to the block's width and takes exactly one
        // line's height.
        if (line.maximumLines <= 1) {
            laid.push_back({&line, font, metrics.elidedText(line.text, Qt::ElideRight, width), metrics.height()});
            continue;
        }
        // The huge height leaves the width as the one limit, so the result is the full height the
        // wrapped text wants.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), alignment | Qt::TextWordWrap, line.text);
        // Caps the height at the permitted lines: with a line height of 14 and a maximum of 3, a
        // text that needs 70 gets 42. The next step keeps an empty text at one line's height.
        const double height = std::min(needed.height(), metrics.height() * line.maximumLines);
        laid.push_back({&line, font, line.text, std::max(height, metrics.height())});
    }
    return laid;
}

/// The width of a block's widest line on one line.
double naturalWidth(const std::vector<DICOMOverlayLine>& lines) {
    double widest = 0;
    for (const DICOMOverlayLine& line : lines)
        widest = std::max(widest, QFontMetricsF(fontOf(line)).horizontalAdvance(line.text));
    // Rounding up gives a line slightly more room than it measures, 81 for 80.2, so a fraction of
    // a pixel does not cause it to be elided.
    return std::ceil(widest);
}

/// One block placed in the overlay: its lines laid out in a column within `bounds`.
struct PlacedBlock {
    std::vector<LaidLine> lines;
    QRectF bounds;
    bool trailing = false;
};

// One of top and bottom must be set, because bottom is read whenever top is missing. An empty
// block, or one without width, comes back with no lines, which callers use to skip it.
PlacedBlock placeBlock(const std::vector<DICOMOverlayLine>& lines, double left, double width, std::optional<double> top,
                       std::optional<double> bottom, bool trailing) {
    PlacedBlock block;
    block.trailing = trailing;
    if (lines.empty() || width <= 0) return block;
    block.lines = layLines(lines, width, (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    double total = 0;
    for (const LaidLine& line : block.lines) total += line.line->spaceAbove + line.height;
    // The early return above ensures at least one line, so the subtraction cannot wrap around.
    // Three lines of 14 with no space above make 42 + 2 = 44; with a bottom of 595 the block
    // starts at 551.
    total += kLineSpacing * static_cast<double>(block.lines.size() - 1);
    block.bounds = QRectF(left, top ? *top : *bottom - total, width, total);
    return block;
}

/// The four blocks of `text` in an overlay of `size`. Each row gives its right block what it
/// needs up to half the width, or more where the left block leaves it; the left block has
/// the rest.
std::vector<PlacedBlock> placeBlocks(const DICOMOverlayText& text, QSizeF size) {
    const double innerWidth = size.width() - 2 * kMarginX;
    // An overlay narrower than its margins and gap gives 0 here, and then no block is laid out.
    const double free = std::max(innerWidth - kBlockGap, 0.0);
    std::vector<PlacedBlock> blocks;
    const auto row = [&](const std::vector<DICOMOverlayLine>& left, const std::vector<DICOMOverlayLine>& right,
                         std::optional<double> top, std::optional<double> bottom) {
        // For a width of 300, free is 278. With natural widths of 100 on the left and 200 on the
        // right, the right block gets max(139, 178) = 178 and the left one 100. If both want 200,
        // each gets 139.
        const double rightWidth = std::min(naturalWidth(right), std::max(free / 2, free - naturalWidth(left)));
        blocks.push_back(placeBlock(left, kMarginX, free - rightWidth, top, bottom, false));
        blocks.push_back(placeBlock(right, kMarginX + innerWidth - rightWidth, rightWidth, top, bottom, true));
    };
    row(text.topLeft, text.topRight, kMarginY, std::nullopt);
    // The bottom row is anchored by its lower edge, so its blocks grow upwards as lines are added.
    row(text.bottomLeft, text.bottomRight, std::nullopt, size.height() - kMarginY);
    return blocks;
}

/// Where the text of `text` is drawn, shadows included.
QRegion textRegion(const std::optional<DICOMOverlayText>& text, QSizeF size) {
    QRegion region;
    if (!text) return region;
    for (const PlacedBlock& block : placeBlocks(*text, size))
        if (!block.lines.empty()) region += block.bounds.adjusted(-1, -1, 2, 2).toAlignedRect();
    return region;
}

void drawBlock(QPainter& painter, const PlacedBlock& block) {
    const Qt::Alignment alignment = (block.trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    // These steps repeat the sum made in placeBlock; a change to the spacing in one place needs
    // the same change in the other.
    double y = block.bounds.top();
    for (const LaidLine& line : block.lines) {
        y += line.line->spaceAbove;
        const QRectF box(block.bounds.left(), y, block.bounds.width(), line.height);
        const int flags = static_cast<int>(alignment) | (line.line->maximumLines > 1 ? Qt::TextWordWrap : 0);
        // Saving and restoring confines the clip to this line, so the next one is not cut by it.
        painter.save();
        // A wrapped text keeps to its lines; what does not fit them is cut off.
        painter.setClipRect(box.adjusted(0, 0, 1, 1));
        painter.setFont(line.font);
        // The shadow goes first so that the coloured text lies on top of it.
        painter.setPen(Qt::black);
        painter.drawText(box.translated(1, 1), flags, line.text);
        painter.setPen(colourOf(*line.line));
        painter.drawText(box, flags, line.text);
        painter.restore();
        y += line.height + kLineSpacing;
    }
}

}  // namespace

QFont DICOMPanelOverlay::lineFont() { return themeFontOfSize(12, QFont::Normal); }

DICOMPanelOverlay::DICOMPanelOverlay(DICOMWorkspace* workspace, int index, QWidget* parent)
    : QWidget(parent), workspace_(workspace), index_(index) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A child widget does not follow its parent's size by itself, so the filter watches for
    // resizes. The parent must not be null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    using W = DICOMWorkspace;
    for (auto signal : {&W::modeChanged, &W::panesChanged, &W::showOverlaysChanged, &W::showInfoChanged,
                        &W::demoEdgesChanged, &W::fullFramesOnlyChanged, &W::projectionChanged, &W::reslicesChanged,
                        &W::volumeImageChanged, &W::volumeChanged, &W::crosshairChanged, &W::individualCursorsChanged,
                        &W::synchronizeChanged, &W::obliqueYawChanged, &W::obliquePitchChanged})
        connect(workspace_, signal, this, &DICOMPanelOverlay::scheduleRefresh);
    refresh();
}

DICOMPanelOverlay::~DICOMPanelOverlay() = default;

void DICOMPanelOverlay::scheduleRefresh() {
    // Gathers a burst of signals: if one action changes the mode, the panes and the projection,
    // the first signal queues a refresh and the others return here.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // The queued call runs after control returns to the event loop, so it reads the workspace
    // after the current change has run through. Qt drops it if the overlay is destroyed first.
    QMetaObject::invokeMethod(this, &DICOMPanelOverlay::refresh, Qt::QueuedConnection);
}

// The pane at this index can be replaced while the overlay lives, so the watch is pointed at the
// current one on each refresh.
void DICOMPanelOverlay::watchPane() {
    const DICOMPaneRef pane = workspace_->pane(index_);
    paneWatch_.follow(pane,
                      {&DICOMPane::framesChanged, &DICOMPane::indexChanged, &DICOMPane::imageChanged,
                       &DICOMPane::windowChanged, &DICOMPane::loadingChanged},
                      this, [this] { scheduleRefresh(); });
}

void DICOMPanelOverlay::refresh() {
    // Cleared before any work, so a change signalled during the refresh can queue another one.
    refreshQueued_ = false;
    // Has to come before the loading check below, which reads the pane held by the watch.
    watchPane();
    std::optional<DICOMOverlayText> next;
    if (workspace_->showOverlays() && !paneWatch_.pane()->loading())
        if (const auto image = panelImage(*workspace_, index_))
            next = overlayText(panelOverlayContext(*workspace_, index_, *image));
    if (next) raise();  // over a canvas made after it
    // Equal text ends the refresh without a repaint, so signals that do not alter the text cost no
    // painting.
    if (next == text_) return;
    // Only where the text was and will be: the canvas beneath repaints no more than that.
    const QRegion changed = textRegion(text_, size()) + textRegion(next, size());
    // The move comes after the region is computed, since that needs both the old and the new text.
    text_ = std::move(next);
    update(changed);
}

bool DICOMPanelOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on and not consumed, so the parent still handles its own resize.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DICOMPanelOverlay::paintEvent(QPaintEvent*) {
    if (!text_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The blocks are placed against the present size, so after a resize the corner texts move
    // without a new refresh.
    for (const PlacedBlock& block : placeBlocks(*text_, size())) drawBlock(painter, block);
}

}  // namespace varnholt
