#include "lesson_views/local_cell_player.h"

namespace varnholt {

LocalCellPlayer::LocalCellPlayer(const QUrl& page, bool, LantrelTopic, std::function<void()>,
                                 const LantrelServices&, QWidget* parent)
    : QWidget(parent), page_(page) {}

LocalCellPlayer::~LocalCellPlayer() = default;

void LocalCellPlayer::setSuspended(bool) {}

}  // namespace varnholt
