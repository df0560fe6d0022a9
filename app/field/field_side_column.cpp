#include "field/field_side_column.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

/// The scrolling part: moved down (or up) by the pinned lines above it, it scrolls its
/// content on by as much, once the new range is known.
class PinnedScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (top_ && *top_ != y()) {
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(bar->value() + y() - *top_);
        }
        top_ = y();
    }

private:
    std::optional<int> top_;  ///< where the last resize left the area
};

}  // namespace

FieldSideColumn::FieldSideColumn(QWidget* content, int width, int padding, QWidget* parent, QWidget* pinned)
    : QWidget(parent), content_(content) {
    setFixedWidth(width);
    setBackground(this, CorvasseTheme::pine());
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (pinned) {
        pinned->setParent(this);
        rows->addWidget(pinned);
    }

    scroll_ = new PinnedScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    rows->addWidget(scroll_, 1);

    auto* frame = new QWidget(scroll_);
    frame->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    content_->setParent(frame);
    column->addWidget(content_);
    column->addStretch(1);
    scroll_->setWidget(frame);
}

}  // namespace varnholt
