#include "lesson_views/local_cell_player.h"

#include <QVBoxLayout>
#include <QWebEngineView>

#include "lessons/lantrel_player.h"

namespace varnholt {

LocalCellPlayer::LocalCellPlayer(const QUrl& page, bool suspended, LantrelTopic topic, std::function<void()> back,
                                 const LantrelServices& services, QWidget* parent)
    : QWidget(parent), page_(page), host_(new LantrelPlayer(page, std::move(back), services)) {
    view_ = new QWebEngineView(this);
    // The engine's context menu would offer reloading, saving and the page's source.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setPage(host_->makePage(topic, suspended));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

LocalCellPlayer::~LocalCellPlayer() {
    delete view_;  // the view goes first; the page lives on until it has been disposed
    host_->retire();
}

void LocalCellPlayer::setSuspended(bool suspended) { host_->sync(suspended, false); }

}  // namespace varnholt
