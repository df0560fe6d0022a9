/*
 * Places the strip and its grip side by side and turns left-button drags on the grip into strip
 * widths. The grip is a plain widget whose events the sidebar filters: a press stores the pointer
 * position, moves set the width, and a release clears both drag fields, which are empty while no
 * drag runs.
 */
#include "dicom_screen/dicom_series_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

#include "panels/dicom_preview_strip.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

DICOMSeriesSidebar::DICOMSeriesSidebar(DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent), strip_(new DICOMPreviewStrip(workspace, this)), grip_(new QWidget(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(strip_);
    setBackground(grip_, CorvasseTheme::line());
    grip_->setFixedWidth(kGripWidth);
    grip_->setCursor(Qt::SplitHCursor);
    auto* gripRow = new QHBoxLayout(grip_);
    gripRow->setContentsMargins(0, 0, 0, 0);
    gripRow->addWidget(makeLabel(QStringLiteral("≡"), themeFontOfSize(8, QFont::Normal), CorvasseTheme::text(), grip_),
                       0, Qt::AlignCenter);
    grip_->installEventFilter(this);
    row->addWidget(grip_);
    setStripWidth(kInitialWidth);
}

// With a start of 150, a travel of 40 gives 190, 200 gives 320 instead of 350, and -80 gives 100
// instead of 70.
int DICOMSeriesSidebar::draggedWidth(int start, int travel) {
    return std::clamp(start + travel, kMinimumWidth, kMaximumWidth);
}

void DICOMSeriesSidebar::setStripWidth(int width) {
    width_ = width;
    strip_->setFixedWidth(width_);
}

bool DICOMSeriesSidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grip_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // Global x, because the grip itself moves as the strip is resized and a local x would
            // shift with it.
            dragStart_ = static_cast<int>(mouse->globalPosition().x());
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!dragStart_ || !(mouse->buttons() & Qt::LeftButton)) break;
            // Kept from the first move on, since the travel counts from the press: 20 and then 30
            // pixels make 150 into 170 and then 180, not 200.
            if (!initialWidth_) initialWidth_ = width_;
            setStripWidth(draggedWidth(*initialWidth_, static_cast<int>(mouse->globalPosition().x()) - *dragStart_));
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragStart_.reset();
            initialWidth_.reset();
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace varnholt
