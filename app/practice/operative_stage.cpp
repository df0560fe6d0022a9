/*
 * Stacks three layers in one cell of a grid: the field widget at the bottom, a header along the
 * top edge and an event banner near the lower edge. The field is supplied by the caller, while the
 * header and banner are made here and follow the session. On each session change refresh() sets
 * the view title and shows or hides the banner; paintEvent() draws the rounded ground behind them
 * all.
 */
#include "practice/operative_stage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "practice/practice_look.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

// The field gives up height before the task panel and the tool strip beneath it do, down
// to this; a window too short even for that scrolls the centre column.
constexpr int kMinimumHeight = 240;
constexpr qreal kCornerRadius = 20;
constexpr int kHeaderPadding = 16;
constexpr int kBannerOuterPadding = 16;  // the usual padding around the capsule
constexpr int kBannerLift = 30;          // the banner's distance above the field's bottom edge

}  // namespace

OperativeStage::OperativeStage(PracticeModel& model, QWidget* field, QWidget* parent)
    : QWidget(parent), model_(model), field_(field) {
    setObjectName(QStringLiteral("operativeStage"));
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    // The stage becomes the field's parent and so deletes it along with itself; the caller must
    // not keep ownership.
    field_->setParent(this);
    layers->addWidget(field_, 0, 0);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("fieldHeader"));
    // The attribute covers the child labels as well, so a click on the header's text also reaches
    // the field.
    header_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(kHeaderPadding, kHeaderPadding, kHeaderPadding, kHeaderPadding);
    headerRow->setSpacing(6);
    const QFont headerFont = themeMonospacedFont(TextStyle::caption2);
    auto* title = new SymbolLabel(QStringLiteral("viewfinder"), QString(), headerFont, CorvasseTheme::text(), header_);
    // The label belongs to the title widget; this pointer only lets refresh() change its text.
    viewTitle_ = title->textLabel();
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(makeLabel(QStringLiteral("Учебная геометрия"), headerFont, CorvasseTheme::text(), header_));
    // Same cell as the field. Aligning only vertically keeps the header at its own height but lets
    // it span the full width.
    layers->addWidget(header_, 0, 0, Qt::AlignTop);

    banner_ = new QWidget(this);
    banner_->setObjectName(QStringLiteral("eventBanner"));
    banner_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* bannerColumn = new QVBoxLayout(banner_);
    // The bottom margin is 16 + 30 = 46, and as the banner sits on the stage's lower edge, the
    // capsule ends 46 above it.
    bannerColumn->setContentsMargins(kBannerOuterPadding, kBannerOuterPadding, kBannerOuterPadding,
                                     kBannerOuterPadding + kBannerLift);
    capsule_ = new EventCapsule(banner_);
    bannerColumn->addWidget(capsule_, 0, Qt::AlignHCenter);
    layers->addWidget(banner_, 0, 0, Qt::AlignBottom);

    // Layers in one cell overlap, so their stacking order decides what is seen: both must lie
    // above the field.
    header_->raise();
    banner_->raise();
    connect(&model_, &PracticeModel::sessionChanged, this, &OperativeStage::refresh);
    // No signal has arrived yet, so the title and the banner's visibility are set from the present
    // session.
    refresh();
}

QString OperativeStage::viewTitle() const { return viewTitle_->text(); }
QString OperativeStage::bannerTitle() const { return capsule_->title(); }

void OperativeStage::refresh() {
    const TrainingSession& session = model_.session();
    viewTitle_->setText(session.microscope ? QStringLiteral("МИКРОСКОП") : QStringLiteral("ОБЩИЙ ВИД"));
    // Hiding the whole banner, and not just emptying its text, keeps an empty capsule off the
    // field.
    banner_->setVisible(session.complication.has_value());
    capsule_->setTitle(session.complication ? practiceText(title(*session.complication)) : QString());
}

void OperativeStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedGround(painter, QRectF(rect()), kCornerRadius, fieldGround());
}

}  // namespace varnholt
