/*
 * Builds a row of tiles that drive the media controller, and keeps no playback state of its own.
 * The seek, rate and zoom tiles read the controller's present value at the click, work out the
 * next one and hand it back. Changes return through the playing and rate signals to refresh, so
 * the tiles also follow changes made elsewhere.
 */
#include "video_screen/workbench_transport.h"

#include <QHBoxLayout>

#include "theme/action_icon.h"
#include "theme/scrolling_control_row.h"
#include "video/operative_media_controller.h"
#include "video_screen/workbench_rules.h"

namespace varnholt {

WorkbenchTransport::WorkbenchTransport(OperativeMediaController& media, std::function<void()> frameMark,
                                       QWidget* parent)
    : QWidget(parent), media_(media) {
    // Centred while there is room; scrolled sideways in a narrow window, so that no tile
    // is squeezed below its caption.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new ScrollingControlRow(8, QMargins(), ScrollingControlRow::ScrollBar::asNeeded, this);
    // With Preferred the row takes its hinted width between the two stretches, yet may shrink and
    // scroll; its vertical policy stays as it was.
    row->setSizePolicy(QSizePolicy::Preferred, row->sizePolicy().verticalPolicy());
    outer->addStretch(1);
    outer->addWidget(row);
    outer->addStretch(1);
    auto tile = [&](const QString& title, const QString& symbol, bool accent, std::function<void()> action) {
        auto* made = new ActionIcon(title, symbol, accent, std::move(action));
        made->setControlSize(ControlSize::small);
        row->add(made);
        return made;
    };
    // The handlers copy this pointer and use it at each click, so the controller must outlive the
    // tiles.
    OperativeMediaController* m = &media_;
    frameBack_ = tile(QStringLiteral("Кадр назад"), QStringLiteral("backward.end"), false, [m] { m->step(-1); });
    playPause_ = tile(QStringLiteral("Смотреть"), QStringLiteral("play.fill"), true, [m] { m->toggle(); });
    frameForward_ = tile(QStringLiteral("Кадр вперёд"), QStringLiteral("forward.end"), false, [m] { m->step(1); });
    back10_ = tile(QStringLiteral("\u221210 секунд"), QStringLiteral("gobackward.10"), false,
                   [m] { m->seek(m->time() - 10); });
    forward10_ =
        tile(QStringLiteral("+10 секунд"), QStringLiteral("goforward.10"), false, [m] { m->seek(m->time() + 10); });
    rate_ = tile(rateCaption(media_.rate()), QStringLiteral("speedometer"), false,
                 [m] { m->setRate(nextRate(m->rate())); });
    zoom_ = tile(QStringLiteral("Масштаб"), QStringLiteral("plus.magnifyingglass"), false,
                 [m] { m->setZoom(nextZoom(m->zoom())); });
    mark_ = tile(QStringLiteral("Закладка"), QStringLiteral("bookmark.badge.plus"), false, std::move(frameMark));

    connect(&media_, &OperativeMediaController::playingChanged, this, &WorkbenchTransport::refresh);
    connect(&media_, &OperativeMediaController::rateChanged, this, &WorkbenchTransport::refresh);
    // Must come after the tiles are made: refresh uses playPause_ and rate_, which hold no valid
    // pointer before that.
    refresh();
}

// Sets both tiles whichever signal came. Zoom needs no part in it, since its caption is fixed.
void WorkbenchTransport::refresh() {
    const bool playing = media_.playing();
    playPause_->setTitle(playing ? QStringLiteral("Пауза") : QStringLiteral("Смотреть"));
    playPause_->setSystemImage(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    rate_->setTitle(rateCaption(media_.rate()));
}

}  // namespace varnholt
