#pragma once
// The scroll area of a screen's page: no frame, the page as wide as the view, scroll bars
// as needed, and a viewport that lets the window's background show through.
#include <QScrollArea>

namespace varnholt {

QScrollArea* makePageScrollArea(QWidget* parent);

}  // namespace varnholt
