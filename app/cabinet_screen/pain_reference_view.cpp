/*
 * Shows a record's sites on an atlas projection, with a picker for the viewpoint and lines of text
 * below the picture. Two paths meet in rebuild, which refills the area under the picker from
 * drawing_, view_, failed_ and the selection: a change of site calls it directly, while a change
 * of viewpoint calls it and then starts a load through the cache. Loads start only while the view
 * is shown, and hiding cancels the current one. The picture holds a reference to the drawing, so a
 * rebuild follows each new one.
 */
#include "cabinet_screen/pain_reference_view.h"

#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "cabinet/pain_reference_cache.h"
#include "cabinet_screen/pain_picture.h"
#include "cabinet_screen/pain_site_selection.h"
#include "support/cancelled.h"
#include "support/enum_labels.h"
#include "theme/busy_notice.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/remove_later.h"
#include "theme/segmented_picker.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 7;
// The picker's titles and its indexes both follow this order, so index 1 means back whether it is
// read or set.
constexpr std::array kViewpoints{PainAtlas::Viewpoint::front, PainAtlas::Viewpoint::back,
                                 PainAtlas::Viewpoint::profile};

std::size_t indexOf(PainAtlas::Viewpoint view) {
    return static_cast<std::size_t>(std::find(kViewpoints.begin(), kViewpoints.end(), view) - kViewpoints.begin());
}

QLabel* captionLine(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* line = makeWrappedLabel(text, themeFont(TextStyle::caption), colour, parent);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return line;
}

}  // namespace

// A null cache means the shared one. selection is held by reference and must outlive the view.
PainReferenceView::PainReferenceView(PainHistory::Frame frame, std::vector<PainHistory::Site> sites,
                                     PainSiteSelection& selection, ResourceLocator resources, QWidget* parent,
                                     PainReferenceCache* cache)
    : QWidget(parent),
      frame_(std::move(frame)),
      sites_(std::move(sites)),
      selection_(selection),
      resources_(std::move(resources)),
      cache_(cache ? *cache : PainReferenceCache::shared()) {
    setObjectName(QStringLiteral("painReferenceView"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    QStringList titles;
    for (const PainAtlas::Viewpoint view : kViewpoints)
        titles.append(QString::fromUtf8(rawValue(view).data(), qsizetype(rawValue(view).size())));
    picker_ = new SegmentedPicker(titles, 4, [this](std::size_t index) { setViewpoint(kViewpoints[index]); }, this);
    picker_->setAccessibleName(QStringLiteral("Проекция"));
    auto* picker = picker_;
    column->addWidget(picker, 0, Qt::AlignHCenter);
    area_ = new QVBoxLayout;
    area_->setSpacing(kSpacing);
    column->addLayout(area_);
    connect(&selection_, &PainSiteSelection::siteChanged, this, &PainReferenceView::rebuild);
    rebuild();
}

PainReferenceView::~PainReferenceView() { task_.cancel(); }

CorvasseButton* PainReferenceView::segment(PainAtlas::Viewpoint view) const {
    return picker_->segment(indexOf(view));
}

void PainReferenceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // fitLines sets a fixed height, which brings another resize event; acting only on a new width
    // ends that circle.
    if (event->size().width() != event->oldSize().width()) fitLines();
}

// Gives each text line the height it needs at the view's width and fixes the view's height to the
// sum. A maximum width set from outside is preferred to the current width, which may not be laid
// out yet.
void PainReferenceView::fitLines() {
    // Counted by hand: widgets just added are not shown yet, and a layout leaves out what
    // is not shown.
    const int width = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : this->width();
    int height = picker_->sizeHint().height();
    for (int i = 0; i < area_->count(); ++i) {
        QWidget* part = area_->itemAt(i)->widget();
        if (!part) continue;
        int partHeight = part->sizeHint().height();
        if (auto* line = qobject_cast<QLabel*>(part)) {
            partHeight = line->heightForWidth(width);
            line->setFixedHeight(partHeight);
        }
        // The picture has no size hint of its own, so its hint is -1 and its fixed height counts
        // through minimumHeight. One spacing per part covers the gap below the picker and those
        // between the parts: three parts have three gaps.
        height += kSpacing + std::max(partHeight, part->minimumHeight());
    }
    setFixedHeight(height);
}

void PainReferenceView::setViewpoint(PainAtlas::Viewpoint view) {
    if (view_ == view) return;
    view_ = view;
    // drawing_ still belongs to the old viewpoint, so this rebuild takes the picture away before
    // the new projection is there. A hidden view does not load now; its next show event does.
    rebuild();
    if (isVisible()) load();
}

void PainReferenceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) load();
}

void PainReferenceView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) task_.cancel();
}

void PainReferenceView::load() {
    task_.cancel();
    const platform::TaskHandle task = platform::TaskHandle::make();
    task_ = task;
    failed_ = false;
    // The viewpoint asked for is kept, since an answer for another one than the picker now shows
    // must not become the drawing.
    const PainAtlas::Viewpoint asked = view_;
    cache_.projection(
        asked, resources_, this, task,
        [this, task, asked](PainReferenceCache::Reference reference) {
            if (task.cancelled() || view_ != asked) return;
            try {
                drawing_.emplace(reference.projection, sites_, reference.atlas->marks(frame_));
            } catch (const std::exception&) {
                failed_ = true;
            }
            rebuild();
            emit drawingChanged();
        },
        [this, task](std::exception_ptr error) {
            if (task.cancelled() || isCancellation(error)) return;
            // failed_ does not remove a picture: rebuild looks for a drawing of this viewpoint
            // first, so when a repeated load fails the one from before stays up.
            failed_ = true;
            rebuild();
            emit drawingChanged();
        });
}

std::vector<QLabel*> PainReferenceView::lines() const {
    std::vector<QLabel*> found;
    for (int i = 0; i < area_->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(area_->itemAt(i)->widget())) found.push_back(label);
    return found;
}

void PainReferenceView::rebuild() {
    picker_->showChosen(indexOf(view_));
    // siteChanged can come from the picture's own mousePressEvent, so the old widgets, the picture
    // among them, are not deleted on the spot.
    emptyLayoutLater(area_);
    picture_ = nullptr;
    state_ = nullptr;

    const bool current = drawing_ && drawing_->projection().view == view_;
    if (current && !drawing_->shapes().empty()) {
        picture_ = new PainPicture(*drawing_, selection_, kPictureHeight, this);
        area_->addWidget(picture_, 0, Qt::AlignHCenter);
        area_->addWidget(captionLine(QStringLiteral("Нейтральное положение. Видны и отметки с обратной стороны."),
                                     CorvasseTheme::muted(), this));
        const auto& chosen = selection_.site();
        // A chosen site without a shape is told apart from no choice at all, which adds no line.
        if (const PainDrawing::Shape* shape = drawing_->shape(chosen)) {
            QLabel* measurement = makeWrappedLabel(shape->measurement, themeMonospacedFont(TextStyle::caption),
                                                   CorvasseTheme::text(), this);
            measurement->setObjectName(QStringLiteral("painMeasurement"));
            measurement->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            area_->addWidget(measurement);
            if (shape->recorded)
                area_->addWidget(captionLine(
                    QStringLiteral("Координаты из записи. Внутренний слой локально не проверен."), CorvasseTheme::muted(),
                    this));
        } else if (chosen) {
            area_->addWidget(captionLine(QStringLiteral("Для выбранной локализации нет подтверждённых координат."),
                                         CorvasseTheme::orange(), this));
        }
        // With 3 shapes for 5 sites the line gives 3 and 5; with a shape for each site it is left
        // out.
        if (drawing_->shapes().size() < sites_.size())
            area_->addWidget(captionLine(QStringLiteral("На модели %1 из %2 локализаций")
                                             .arg(drawing_->shapes().size())
                                             .arg(sites_.size()),
                                         CorvasseTheme::orange(), this));
        // The licence asks for attribution, so this line goes with each picture of the atlas.
        QLabel* credit = makeWrappedLabel(
            QStringLiteral("Атлас: BodyParts3D, © The Database Center for Life Science, лицензия CC BY 4.0"),
            themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
        credit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        area_->addWidget(credit);
        fitLines();
        return;
    }
    if (current) {
        state_ = new SymbolLabel(QStringLiteral("mappin.slash"), QStringLiteral("Нет совместимых координат"),
                                 themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    } else if (failed_) {
        state_ = new SymbolLabel(QStringLiteral("exclamationmark.triangle"),
                                 QStringLiteral("Поверхность атласа недоступна"), themeFont(TextStyle::caption),
                                 CorvasseTheme::text(), this);
    } else {
        state_ = new BusyNotice(QStringLiteral("Построение проекции…"), this);
        // The notice takes the picture's height, so the view changes less in size when the picture
        // replaces it.
        state_->setFixedHeight(kPictureHeight);
    }
    state_->setObjectName(QStringLiteral("painPictureState"));
    area_->addWidget(state_, 0, Qt::AlignHCenter);
    fitLines();
}

}  // namespace varnholt
