#include "nifti_screen/nifti_imaging_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "nifti/nifti_volume.h"
#include "nifti_screen/nifti_imaging_model.h"
#include "nifti_screen/slice_panel.h"
#include "platform/utf8_text.h"
#include "reconstruction/spider_credit.h"
#include "theme/action_icon.h"
#include "theme/busy_notice.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 28;
constexpr int kSpacing = 20;
constexpr int kPanelSpacing = 16;
constexpr int kEmptyCardMinimumHeight = 320;
constexpr int kEmptyCardTextWidth = 600;
constexpr int kEmptySymbolSide = 60;

const QString kVolumeSymbol = QStringLiteral("square.stack.3d.up");

const char kStatement[] =
    "Просмотр срезов реализован. Учебная SPIDER 29 содержит настоящие изображения с геометрией исходного "
    "исследования, но нумерация позвонков и показание к операции ещё требуют проверки. Автоматическое "
    "построение нервных корешков, сосудов и механики тканей по МРТ пока не реализовано.";
const char kRehearsalNote[] =
    "Для персональной репетиции необходимы проверенные сегментации, сверка с исходными изображениями, "
    "подтверждение уровня и стороны и оценка неизвестных структур. Клинический режим версии 0.1 отключён.";

QColor transparentWhite(double opacity) { return QColor(255, 255, 255, qRound(opacity * 255)); }

/// A vertical stack of `widgets` `spacing` apart, leading-aligned, without margins.
QVBoxLayout* stackOf(QWidget* owner, int spacing) {
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

}  // namespace

QUrl teachingDatasetRecord() { return QUrl(QString::fromLatin1(kTeachingDatasetAddress)); }

QString volumeGridLine(const NiftiVolume& volume) {
    const auto& n = volume.dimensions;
    const auto& s = volume.spacing;
    const auto mm = [](float value) { return QString::number(double(value), 'f', 2); };
    return QStringLiteral("%1 × %2 × %3 · %4 × %5 × %6 мм")
        .arg(n[0])
        .arg(n[1])
        .arg(n[2])
        .arg(mm(s[0]), mm(s[1]), mm(s[2]));
}

NiftiImagingView::NiftiImagingView(NiftiImagingModel* model, QWidget* parent) : QScrollArea(parent), model_(model) {
    setObjectName(QStringLiteral("niftiImagingScreen"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    stack->addWidget(buildHeader());
    progress_ = new BusyNotice(QStringLiteral("Чтение объёма…"), content);
    stack->addWidget(progress_, 0, Qt::AlignLeft);
    stack->addWidget(buildLessonRow());
    error_ = makeWrappedLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::orange(), content);
    // The error may name a file from outside: plain text, selectable for a report.
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(error_);
    stack->addWidget(buildVolumeBlock());
    stack->addWidget(buildEmptyCard());
    stack->addWidget(makeDivider(CorvasseTheme::line(), content));
    stack->addWidget(makeLabel(QStringLiteral("Модель конкретного клинического случая"), themeFont(TextStyle::headline),
                               CorvasseTheme::text(), content));
    stack->addWidget(
        makeWrappedLabel(QString::fromUtf8(kStatement), themeFont(TextStyle::body), CorvasseTheme::muted(), content));
    stack->addWidget(makeWrappedLabel(QString::fromUtf8(kRehearsalNote), themeFont(TextStyle::caption),
                                      CorvasseTheme::orange(), content));
    stack->addStretch(1);
    setWidget(content);
    setBackground(viewport(), CorvasseTheme::base());

    connect(model_, &NiftiImagingModel::importingVolumeChanged, this, &NiftiImagingView::refreshLoading);
    connect(model_, &NiftiImagingModel::volumeErrorChanged, this, &NiftiImagingView::refreshError);
    connect(model_, &NiftiImagingModel::volumeChanged, this, &NiftiImagingView::refreshVolume);
    connect(model_, &NiftiImagingModel::volumeProvenanceChanged, this, &NiftiImagingView::refreshVolume);
    refreshLoading();
    refreshError();
    refreshVolume();
}

ActionIcon* NiftiImagingView::lessonTile(const QString& sequence) const {
    if (sequence == QStringLiteral("T2")) return t2_;
    if (sequence == QStringLiteral("T1")) return t1_;
    return nullptr;
}

QWidget* NiftiImagingView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    titles->addWidget(makeLabel(QStringLiteral("Исходный объём"), themeFont(TextStyle::title2, QFont::Bold),
                                CorvasseTheme::text(), header));
    titles->addWidget(makeWrappedLabel(QStringLiteral("Импорт NIfTI-1 .nii · данные остаются локально"),
                                       themeFont(TextStyle::subheadline), CorvasseTheme::muted(), header));
    row->addLayout(titles, 1);
    open_ = new CorvasseButton(QStringLiteral("Открыть МРТ"), QStringLiteral("square.and.arrow.down"), header);
    connect(open_, &QAbstractButton::clicked, this, [this] { model_->chooseVolumeFile(); });
    row->addWidget(open_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* NiftiImagingView::buildLessonRow() {
    auto* lessons = new QWidget;
    auto* row = new QHBoxLayout(lessons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    t2_ = new ActionIcon(
        QStringLiteral("Учебная T2"), kVolumeSymbol, true, [this] { model_->loadMRILesson(QStringLiteral("T2")); },
        lessons);
    t1_ = new ActionIcon(
        QStringLiteral("Учебная T1"), kVolumeSymbol, false, [this] { model_->loadMRILesson(QStringLiteral("T1")); },
        lessons);
    row->addWidget(t2_, 0, Qt::AlignVCenter);
    row->addWidget(t1_, 0, Qt::AlignVCenter);
    auto* about = new QWidget(lessons);
    QVBoxLayout* aboutLines = stackOf(about, 4);
    aboutLines->addWidget(makeLabel(QStringLiteral("Открытый случай SPIDER 29"), themeFont(TextStyle::subheadline),
                                    CorvasseTheme::text(), about));
    aboutLines->addWidget(makeWrappedLabel(
        QStringLiteral("Реальные обезличенные T1/T2 · разметка авторов: грыжа нижнего диска · CC BY 4.0"),
        themeFont(TextStyle::caption), CorvasseTheme::muted(), about));
    row->addWidget(about, 1, Qt::AlignVCenter);
    source_ = new CaptionLink(QStringLiteral("Источник"), QStringLiteral("info.circle"), lessons);
    source_->setAddress(teachingDatasetRecord());
    row->addWidget(source_, 0, Qt::AlignVCenter);
    return lessons;
}

QWidget* NiftiImagingView::buildVolumeBlock() {
    volumeBlock_ = new QWidget;
    auto* block = stackOf(volumeBlock_, kSpacing);
    provenance_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::mint(), volumeBlock_);
    block->addWidget(provenance_);
    grid_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), volumeBlock_);
    block->addWidget(grid_);
    orientation_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), volumeBlock_);
    block->addWidget(orientation_);
    panelRow_ = new QWidget(volumeBlock_);
    auto* panels = new QHBoxLayout(panelRow_);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(kPanelSpacing);
    block->addWidget(panelRow_);
    clear_ = new CorvasseButton(QStringLiteral("Убрать объём из памяти"), QStringLiteral("trash"), volumeBlock_);
    connect(clear_, &QAbstractButton::clicked, this, [this] { model_->clearVolume(); });
    block->addWidget(clear_, 0, Qt::AlignLeft);
    return volumeBlock_;
}

QWidget* NiftiImagingView::buildEmptyCard() {
    emptyCard_ = new RoundedPanel(transparentWhite(0.03), 20);
    emptyCard_->setMinimumHeight(kEmptyCardMinimumHeight);
    auto* stack = new QVBoxLayout(emptyCard_);
    stack->setSpacing(18);
    stack->addStretch(1);
    QColor symbolColour = CorvasseTheme::systemMint();
    symbolColour.setAlphaF(0.7f);
    auto* symbol = new QLabel(emptyCard_);
    symbol->setPixmap(
        symbolPixmap(kVolumeSymbol, QSize(kEmptySymbolSide, kEmptySymbolSide), symbolColour, devicePixelRatioF()));
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    stack->addWidget(makeLabel(QStringLiteral("Загрузите обезличенный учебный объём"), themeFont(TextStyle::title3),
                               CorvasseTheme::text(), emptyCard_),
                     0, Qt::AlignHCenter);
    QLabel* hint = makeWrappedLabel(
        QStringLiteral("Для папок и дисков используйте DICOM-просмотрщик. Объём .nii.gz можно распаковать локально."),
        themeFont(TextStyle::subheadline), CorvasseTheme::muted(), emptyCard_);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setMaximumWidth(kEmptyCardTextWidth);
    // Centred between stretches rather than by alignment, so that the lines wrap within
    // the width the hint is given instead of being cut at its one-line height.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(hint, 100);
    centred->addStretch(1);
    stack->addLayout(centred);
    stack->addStretch(1);
    return emptyCard_;
}

void NiftiImagingView::refreshLoading() {
    const bool loading = model_->importingVolume();
    progress_->setVisible(loading);
    open_->setEnabled(!loading);
    t2_->setEnabled(!loading);
    t1_->setEnabled(!loading);
}

void NiftiImagingView::refreshError() {
    const std::optional<QString> error = model_->volumeError();
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

void NiftiImagingView::refreshVolume() {
    const std::shared_ptr<const NiftiVolume> volume = model_->volume();
    volumeBlock_->setVisible(volume != nullptr);
    emptyCard_->setVisible(volume == nullptr);
    if (!volume) {
        // New panels start at the middle of their axes.
        for (SlicePanel*& panel : panels_) {
            delete panel;
            panel = nullptr;
        }
        return;
    }
    provenance_->setText(model_->volumeProvenance());
    grid_->setText(volumeGridLine(*volume));
    orientation_->setText(platform::utf8Text(volume->orientationNote()));
    auto* row = static_cast<QHBoxLayout*>(panelRow_->layout());
    for (int axis = 0; axis < 3; ++axis) {
        SlicePanel*& panel = panels_.at(static_cast<std::size_t>(axis));
        if (panel) {
            if (panel->volume() != volume) panel->setVolume(volume);
            continue;
        }
        panel = new SlicePanel(volume, axis, panelRow_);
        row->addWidget(panel, 1, Qt::AlignTop);
    }
}

}  // namespace varnholt
