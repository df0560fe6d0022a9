/*
 * Shows the controller's recording or publisher page in a centred 16:9 frame, with loading and
 * error panels over it. Controller signals lead to refreshContent() and refreshPanels(), which
 * choose what is visible and then call placeLayers(). A change of size takes another path:
 * resizeEvent() places the frame, and the frame's own resize event, caught by the event filter,
 * places the layers. The layers overlap, so they are positioned by hand rather than by a layout.
 */
#include "video_screen/video_picture_area.h"

#include <QEvent>
#include <QLabel>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "theme/action_icon.h"
#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "video/operative_media_controller.h"
#include "video_screen/publisher_video_page.h"
#include "video_screen/video_surface.h"

namespace varnholt {

namespace {

constexpr double kAspect = 16.0 / 9.0;
constexpr qreal kFrameRadius = 16;
constexpr int kErrorPanelWidth = 500;
constexpr int kLargeSymbolSide = 34;

QColor blackAt(double opacity) {
    QColor colour(Qt::black);
    colour.setAlphaF(opacity);
    return colour;
}

}  // namespace

VideoPictureArea::VideoPictureArea(OperativeMediaController& media, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), media_(media) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    frame_ = new QWidget(this);
    frame_->setAutoFillBackground(true);
    QPalette palette = frame_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    frame_->setPalette(palette);
    // Lets this widget see the frame's resize events without a frame class of its own.
    frame_->installEventFilter(this);

    surface_ = new VideoSurface(frame_);
    surface_->setPlayback(media_.player());
    surface_->setZoom(media_.zoom());

    loading_ = new RoundedPanel(blackAt(0.7), 12, frame_);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->setContentsMargins(20, 20, 20, 20);
    loadingColumn->setSpacing(10);
    auto* spinner = new QProgressBar(loading_);
    // An empty range makes the bar a busy indicator, since no progress is known while the
    // recording opens.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto* loadingText = new QLabel(QStringLiteral("Открываю запись издателя…"), loading_);
    loadingText->setFont(themeFont(TextStyle::callout));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);

    error_ = new RoundedPanel(blackAt(0.9), 16, frame_);
    auto* errorColumn = new QVBoxLayout(error_);
    errorColumn->setContentsMargins(30, 30, 30, 30);
    errorColumn->setSpacing(18);
    auto* symbol = new QLabel(error_);
    symbol->setPixmap(symbolPixmap(QStringLiteral("video.slash"), QSize(kLargeSymbolSide, kLargeSymbolSide),
                                   CorvasseTheme::text(), devicePixelRatioF()));
    errorText_ = new QLabel(error_);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setFont(themeFont(TextStyle::body));
    retry_ =
        new ActionIcon(QStringLiteral("Повторить"), QStringLiteral("arrow.clockwise"), false, std::move(retry), error_);
    errorColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    errorColumn->addWidget(errorText_);
    errorColumn->addWidget(retry_, 0, Qt::AlignHCenter);

    connect(&media_, &OperativeMediaController::zoomChanged, this, [this] { surface_->setZoom(media_.zoom()); });
    connect(&media_, &OperativeMediaController::publisherPageChanged, this, &VideoPictureArea::refreshContent);
    connect(&media_, &OperativeMediaController::loadingChanged, this, &VideoPictureArea::refreshPanels);
    connect(&media_, &OperativeMediaController::errorChanged, this, &VideoPictureArea::refreshPanels);
    // The signals report later changes only, so the present state is applied once here. Both
    // panels must already exist, because each refresh ends in placeLayers(), which measures them.
    refreshContent();
    refreshPanels();
}

QWidget* VideoPictureArea::loadingPanel() const { return loading_; }
QWidget* VideoPictureArea::errorPanel() const { return error_; }

int VideoPictureArea::heightForWidth(int width) const { return int(std::lround(width / kAspect)); }
QSize VideoPictureArea::sizeHint() const { return {960, 540}; }
QSize VideoPictureArea::minimumSizeHint() const { return {320, 180}; }

// Shows either the page or the surface. The page widget is created for the first address, then
// hidden and reused: a later address is given to the same widget.
void VideoPictureArea::refreshContent() {
    const std::optional<QUrl> address = media_.publisherPage();
    if (address) {
        if (!page_) {
            page_ = new PublisherVideoPage(*address, frame_);
            // A new child starts on top of its siblings, so without this the page would cover the
            // panels.
            page_->stackUnder(loading_);
        } else {
            page_->showPage(*address);
        }
    }
    if (page_) page_->setVisible(address.has_value());
    surface_->setVisible(!address);
    placeLayers();
}

void VideoPictureArea::refreshPanels() {
    loading_->setVisible(media_.loading());
    const std::optional<QString> error = media_.error();
    errorText_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    // Keeps the error above the loading panel when both are visible.
    error_->raise();
    // A new error text can change the height the panel needs, so the panels are measured again.
    placeLayers();
}

void VideoPictureArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Never taller than the 16:9 frame of the width, so that the rows below follow the
    // picture without a gap.
    setMaximumHeight(std::max(minimumSizeHint().height(), heightForWidth(width())));
    placeFrame();
}

bool VideoPictureArea::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; the base class still decides whether it goes on to the frame.
    if (watched == frame_ && event->type() == QEvent::Resize) placeLayers();
    return QWidget::eventFilter(watched, event);
}

void VideoPictureArea::placeFrame() {
    // The largest 16:9 rectangle centred in the area.
    const QSize area = size();
    // Fits to the width first and falls back to the height. An area of 1600 by 800 would need a
    // height of 900, so the frame becomes 1422 by 800 with 89 pixels free on each side.
    QSize fitted(area.width(), int(std::lround(area.width() / kAspect)));
    if (fitted.height() > area.height()) fitted = QSize(int(std::lround(area.height() * kAspect)), area.height());
    frame_->setGeometry(
        QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted));
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(), QSizeF(fitted)), kFrameRadius, kFrameRadius);
    // A mask also clips the child widgets, which a painted rounded background would not. It does
    // not scale with the widget, so it is rebuilt for each new size.
    frame_->setMask(QRegion(corners.toFillPolygon().toPolygon()));
}

void VideoPictureArea::placeLayers() {
    const QRect whole = frame_->rect();
    surface_->setGeometry(whole);
    if (page_) page_->setGeometry(whole);
    auto centre = [&](QWidget* panel, int widthLimit) {
        // The narrowest of the limit, the frame less 24 pixels and the panel's own wish. The
        // height is worked out from this width where the panel wraps text.
        const int width = std::min({widthLimit, whole.width() - 24, panel->sizeHint().width()});
        const int height = std::min(
            whole.height(), panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height());
        // QRect::center() rounds down from the last pixel, not from the edge after it, hence the
        // added 1. In a frame 960 wide the centre is 479, so a panel 400 wide starts at 479 - 200
        // + 1 = 280, leaving 280 on both sides.
        panel->setGeometry(
            QRect(whole.center().x() - width / 2 + 1, whole.center().y() - height / 2 + 1, width, height));
    };
    centre(loading_, whole.width());
    // A frame narrower than 24 pixels would give a negative width; the floor of 0 prevents that.
    error_->setFixedWidth(std::max(0, std::min(kErrorPanelWidth, whole.width() - 24)));
    centre(error_, kErrorPanelWidth);
}

}  // namespace varnholt
