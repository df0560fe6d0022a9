#include "field/field_side_column.h"

#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {

FieldSideColumn::FieldSideColumn(QWidget* content, int width, int padding, QWidget* parent)
    : QScrollArea(parent), content_(content) {
    setFixedWidth(width);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setBackground(this, CorvasseTheme::pine());
    viewport()->setAutoFillBackground(false);

    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    content_->setParent(frame);
    column->addWidget(content_);
    column->addStretch(1);
    setWidget(frame);
}

}  // namespace varnholt
