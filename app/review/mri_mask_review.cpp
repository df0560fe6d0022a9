/*
 * Runs a dialog that renders one slice at a time in the background and shows the resulting two
 * frames side by side. The slice number, zoom, pan and unfinished drag live in the dialog;
 * handlers change them and then call refresh() or refreshView(), which bring the widgets in line.
 * A change of slice goes through showSlice() to load(), which drops the old result, starts a job
 * and lets its callbacks store either a frame or an error message. Zoom and pan go straight to the
 * panes without a new render. The widgets have to be built before the first refresh(), which uses
 * them without null checks.
 */
#include "review/mri_mask_review.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "dicom/dicom_error.h"
#include "platform/tasks/background.h"
#include "review/mri_mask_pane.h"
#include "review/mri_mask_review_text.h"
#include "support/cancelled.h"
#include "theme/busy_notice.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr QSize kMinimumSize{760, 510};
constexpr QSize kIdealSize{1000, 680};
constexpr int kMargin = 14;
constexpr int kMetadataMargin = 9;
constexpr int kMetadataSpacing = 14;
constexpr int kControlsSpacing = 10;
constexpr int kPaneSpacing = 2;
constexpr int kMarkSize = 32;

using Pixels = std::shared_ptr<const std::vector<std::uint8_t>>;

/// The render's buffer as an image without copying it: the image holds a reference to
/// the buffer until its last copy is gone. The alpha byte is always 255, so the pixels
/// are read as RGBX, which draws as opaque without premultiplying.
QImage wrap(const Pixels& pixels, int columns, int rows) {
    // The size is computed in std::size_t so that the product is not formed in int. A 512 × 512
    // frame needs 1,048,576 bytes; a shorter buffer gives a null image instead of a read past its
    // end.
    if (!pixels || columns <= 0 || rows <= 0 ||
        pixels->size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 4)
        return {};
    // A shared pointer of its own on the heap keeps the buffer alive for the image, even after the
    // render result that supplied it is gone. The clean-up function deletes it.
    auto* owner = new Pixels(pixels);
    QImage image(
        pixels->data(), columns, rows, static_cast<qsizetype>(columns) * 4, QImage::Format_RGBX8888,
        [](void* info) { delete static_cast<Pixels*>(info); }, owner);
    if (image.isNull()) delete owner;  // Qt calls no clean-up for an image it did not make
    return image;
}

/// The sentence a failed render shows: a core error's own, never outside text.
QString failureText(const std::exception_ptr& error) {
    // Rethrowing is the way to learn the type behind an exception_ptr; the pointer must not be
    // null.
    try {
        std::rethrow_exception(error);
    } catch (const DICOMError& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Не удалось построить кадр.");
    }
}

CorvasseButton* sheetButton(CorvasseButton* button) {
    // A dialog's push buttons press on Return by default; none of these may.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

// The starting slice is kept as given, even outside the volume, and no render starts here: the
// first one waits for showEvent().
MRIMaskReview::MRIMaskReview(DICOMVolume volume, DICOMWindow window, MRISegmentation segmentation, std::uint8_t label,
                             int slice, std::function<void(DICOMVector)> returnToMPR, QWidget* parent, Renderer render)
    : QDialog(parent),
      volume_(std::move(volume)),
      window_(window),
      segmentation_(std::move(segmentation)),
      label_(label),
      slice_(slice),
      returnToMPR_(std::move(returnToMPR)),
      render_(std::move(render)) {
    setWindowTitle(QStringLiteral("Сверка контура с МРТ"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kMinimumSize);
    resize(kIdealSize);

    // makeControls() has to run before the shortcuts below are connected, as it creates back_ and
    // forward_.
    auto* bands = new QVBoxLayout(this);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->addWidget(makeHeader());
    bands->addWidget(makeMetadata());
    bands->addWidget(makeImageArea(), 1);
    bands->addWidget(makeControls());

    // The arrows step through the slices wherever the focus is, the slider included; with
    // a modifier they are left to the focused control.
    auto* backKey = new QShortcut(QKeySequence(Qt::Key_Left), this);
    // click() does nothing on a disabled button, so the arrow keys stop at the ends of the volume
    // by the same rule as the buttons.
    connect(backKey, &QShortcut::activated, back_, &QAbstractButton::click);
    auto* forwardKey = new QShortcut(QKeySequence(Qt::Key_Right), this);
    connect(forwardKey, &QShortcut::activated, forward_, &QAbstractButton::click);
    // With neither a result nor an error yet, this selects the "preparing" page.
    refresh();
}

MRIMaskReview::~MRIMaskReview() { cancelLoad(); }

QWidget* MRIMaskReview::makeHeader() {
    auto* header = new QWidget(this);
    setBackground(header, CorvasseTheme::pine());
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->addWidget(new CorvasseMark(kMarkSize, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = makeLabel(QStringLiteral("Сверка контура с МРТ"), themeFont(TextStyle::title3, QFont::Bold),
                       CorvasseTheme::text(), header);
    titles->addWidget(title_);
    labelName_ =
        makeLabel(maskLabelTitle(segmentation_, label_), themeFont(TextStyle::callout), CorvasseTheme::mint(), header);
    titles->addWidget(labelName_);
    row->addLayout(titles);
    row->addStretch(1);

    mpr_ = sheetButton(new CorvasseButton(QStringLiteral("В MPR"), QStringLiteral("scope"), header));
    mpr_->setProminent(true);
    mpr_->setToolTip(QStringLiteral("Перенести перекрестие на воксель метки текущего среза"));
    connect(mpr_, &QAbstractButton::clicked, this, &MRIMaskReview::goToMPR);
    row->addWidget(mpr_);
    close_ = sheetButton(new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark.circle"), header));
    // reject() ends in done(), which cancels a render still running.
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(close_);
    return header;
}

// These labels are filled once, because the volume and the window stay the same for the life of
// the sheet.
QWidget* MRIMaskReview::makeMetadata() {
    auto* band = new QWidget(this);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(kMargin, kMetadataMargin, kMargin, kMetadataMargin);
    row->setSpacing(kMetadataSpacing);
    const QFont font = themeFont(TextStyle::caption);
    voxel_ = makeLabel(voxelSizeText(volume_), font, CorvasseTheme::muted(), band);
    voxel_->setToolTip(QStringLiteral("Шаг по столбцам, по строкам и между плоскостями срезов"));
    row->addWidget(voxel_);
    direction_ = makeLabel(sliceDirectionText(volume_), font, CorvasseTheme::muted(), band);
    row->addWidget(direction_);
    row->addStretch(1);
    windowLevel_ = makeLabel(windowText(window_), font, CorvasseTheme::muted(), band);
    row->addWidget(windowLevel_);
    photometric_ = makeLabel(varnholt::photometricText(volume_), font, CorvasseTheme::muted(), band);
    row->addWidget(photometric_);
    return band;
}

// Stacks three pages, the panes, the busy notice and the error, of which refresh() selects one.
QWidget* MRIMaskReview::makeImageArea() {
    auto* area = new QWidget(this);
    setBackground(area, Qt::black);
    imagePages_ = new QStackedLayout(area);

    panes_ = new QWidget(area);
    auto* row = new QHBoxLayout(panes_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPaneSpacing);
    sourcePane_ = new MRIMaskPane(QStringLiteral("Исходный кадр"), QStringLiteral("photo"), panes_);
    contourPane_ = new MRIMaskPane(QStringLiteral("Контур метки"), QStringLiteral("square.dashed"), panes_);
    for (MRIMaskPane* pane : {sourcePane_, contourPane_}) {
        // Both panes feed the same drag state, so a drag in one moves both. The end also needs to
        // know the pane, whose viewport sets the limits of the pan.
        pane->setDragHandlers([this](QPointF translation) { drag(translation); },
                              [this, pane](QPointF translation) { endDrag(pane, translation); });
        row->addWidget(pane, 1);
    }
    imagePages_->addWidget(panes_);

    preparing_ = new BusyNotice(QStringLiteral("Подготовка среза…"), area);
    imagePages_->addWidget(preparing_);
    unavailable_ = new ContentUnavailable(QStringLiteral("photo"), QStringLiteral("Кадр недоступен"), area);
    imagePages_->addWidget(unavailable_);
    return area;
}

QWidget* MRIMaskReview::makeControls() {
    auto* band = new QWidget(this);
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kControlsSpacing);

    auto* sliceRow = new QHBoxLayout;
    back_ = sheetButton(new CorvasseButton(QStringLiteral("Назад"), QStringLiteral("chevron.left"), band));
    // From a slice beyond the end, one step back lands on the last one: at 25 of 20 slices this
    // asks for 24, and showSlice() clamps it to 19.
    connect(back_, &QAbstractButton::clicked, this, [this] { showSlice(std::max(slice_ - 1, 0)); });
    sliceRow->addWidget(back_);
    // A volume without slices gives -1 here; the slider's range is then held at 0 to 0.
    const int last = slices() - 1;
    slider_ = new ModelSlider(
        0, std::max(last, 0), 1, QStringLiteral("Номер среза"),
        [this](double value) { showSlice(static_cast<int>(std::lround(value))); }, band);
    slider_->setPageStep(1);
    // Off the volume the slider shows its nearest end, where a click, a key or a drag
    // changes no value: the slice the slider then stands on is chosen all the same.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this] { showSlice(slider_->sliderPosition()); });
    // On release the slider's value is settled, while actionTriggered comes before the value
    // follows the slider position, hence sliderPosition() there. If both name the same slice,
    // showSlice() ignores the second call.
    connect(slider_, &QAbstractSlider::sliderReleased, this, [this] { showSlice(slider_->value()); });
    sliceRow->addWidget(slider_, 1);
    sliceText_ = makeLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::text(), band);
    // As wide as the widest read-out, so the row keeps still while the numbers change.
    sliceText_->setMinimumWidth(sliceText_->fontMetrics().horizontalAdvance(sliceText(slices() - 1, slices())));
    sliceText_->setAlignment(Qt::AlignCenter);
    sliceRow->addWidget(sliceText_);
    forward_ = sheetButton(new CorvasseButton(QStringLiteral("Вперёд"), QStringLiteral("chevron.right"), band));
    // From a negative slice one step forward reaches the volume: at -3 this asks for -2, which
    // showSlice() clamps to 0.
    connect(forward_, &QAbstractButton::clicked, this, [this] { showSlice(std::min(slice_ + 1, slices() - 1)); });
    sliceRow->addWidget(forward_);
    column->addLayout(sliceRow);

    auto* navigation = new QHBoxLayout;
    const QFont caption = themeFont(TextStyle::caption);
    // A label without statistics gets no jump buttons, and first_ and last_ stay null, so users of
    // firstButton() and lastButton() must allow for that.
    if (const auto stats = segmentation_.stats.find(label_); stats != segmentation_.stats.end()) {
        const int firstSlice = stats->second.firstSlice, lastSlice = stats->second.lastSlice;
        // Slices are numbered from 0 inside and from 1 on screen: firstSlice 11 reads as 12.
        first_ = sheetButton(
            makeSmallButton(QStringLiteral("Начало · %1").arg(firstSlice + 1), QStringLiteral("backward.end"), band));
        connect(first_, &QAbstractButton::clicked, this, [this, firstSlice] { showSlice(firstSlice); });
        navigation->addWidget(first_);
        last_ = sheetButton(
            makeSmallButton(QStringLiteral("Конец · %1").arg(lastSlice + 1), QStringLiteral("forward.end"), band));
        connect(last_, &QAbstractButton::clicked, this, [this, lastSlice] { showSlice(lastSlice); });
        navigation->addWidget(last_);
    }
    count_ = makeLabel(QString(), caption, CorvasseTheme::mint(), band);
    navigation->addWidget(count_);
    navigation->addStretch(1);
    smaller_ = sheetButton(makeSmallButton(QStringLiteral("Меньше"), QStringLiteral("minus.magnifyingglass"), band));
    connect(smaller_, &QAbstractButton::clicked, this, [this] { stepZoom(-1); });
    navigation->addWidget(smaller_);
    fit_ = sheetButton(
        makeSmallButton(QStringLiteral("Вписать"), QStringLiteral("arrow.down.right.and.arrow.up.left"), band));
    connect(fit_, &QAbstractButton::clicked, this, &MRIMaskReview::fit);
    navigation->addWidget(fit_);
    larger_ = sheetButton(makeSmallButton(QStringLiteral("Больше"), QStringLiteral("plus.magnifyingglass"), band));
    connect(larger_, &QAbstractButton::clicked, this, [this] { stepZoom(1); });
    navigation->addWidget(larger_);
    zoomText_ = makeLabel(QString(), caption, CorvasseTheme::text(), band);
    // The width is reserved for the text at the largest zoom, so the row does not shift between
    // steps. A larger kMaximumZoom with two digits would need a longer sample here.
    zoomText_->setMinimumWidth(zoomText_->fontMetrics().horizontalAdvance(QStringLiteral("×8")));
    navigation->addWidget(zoomText_);
    column->addLayout(navigation);

    auto* note = new SymbolLabel(QStringLiteral("info.circle"),
                                 QStringLiteral("Сверьте контур и сторону на исходных кадрах. Совпадение сеток не "
                                                "подтверждает принадлежность маски пациенту."),
                                 caption, CorvasseTheme::muted(), band);
    note->setWordWrap(true);
    column->addWidget(note);
    return band;
}

// The result counts only if it belongs to the slice and label now selected. The pointer leads into
// rendered_, so it must not be kept across a load().
const MRIMaskSlice* MRIMaskReview::current() const {
    if (!rendered_ || rendered_->slice != slice_ || rendered_->label != label_) return nullptr;
    return &*rendered_;
}

void MRIMaskReview::showSlice(int slice) {
    // Clamping comes before the comparison, so a sheet opened on slice 25 of 20 can still move to
    // 19. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    slice = std::clamp(slice, 0, std::max(slices() - 1, 0));
    // Asking for the selected slice again starts nothing, even if its render failed; moving to
    // another slice and back tries it again.
    if (slice == slice_) return;
    slice_ = slice;
    load();
}

// Doubling and halving between the limits give 1, 2, 4 and 8; a step past either end is clamped by
// setZoom().
void MRIMaskReview::stepZoom(int direction) { setZoom(direction > 0 ? zoom_ * 2 : zoom_ * 0.5); }

void MRIMaskReview::fit() { setZoom(kMinimumZoom); }

void MRIMaskReview::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    // The pan is dropped even when the zoom stays at its limit, and an unfinished drag goes with
    // it.
    pan_ = {};
    drag_ = {};
    refreshView();
}

void MRIMaskReview::drag(QPointF translation) {
    if (zoom_ <= kMinimumZoom) return;  // a fitted frame stays where it is
    // The translation is measured from the press, so it replaces the previous one: reports of 10
    // and then 25 mean a drag of 25, not 35.
    drag_ = translation;
    refreshView();
}

void MRIMaskReview::endDrag(MRIMaskPane* pane, QPointF translation) {
    if (zoom_ <= kMinimumZoom) return;
    // The clamped sum is stored, not the raw one. If the limit is 50, a pan of 40 with a drag of
    // 30 becomes 50; keeping 70 would make the next drag back cover 20 before the image moved.
    pan_ = pane->viewport().offset(pan_ + translation, zoom_);
    // The drag is now part of pan_, and leaving it here would count it twice in refreshView().
    drag_ = {};
    refreshView();
}

void MRIMaskReview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const bool loading = task_ && !task_.cancelled();
    // Showing the sheet again starts a render only if there is no result, no error and none under
    // way. A render cancelled by done() leaves all three empty, so a reopened sheet loads its
    // slice anew.
    if (!current() && !error_ && !loading) load();
}

// accept() and reject() both arrive here, so closing by either cancels the render before the base
// class finishes the dialog.
void MRIMaskReview::done(int result) {
    cancelLoad();
    QDialog::done(result);
}

void MRIMaskReview::cancelLoad() {
    task_.cancel();
    // An empty handle tells showEvent() that no render is running.
    task_ = {};
}

void MRIMaskReview::load() {
    cancelLoad();
    // The old result goes first, and the refresh below then clears the panes, so an old frame
    // never stands under the new slice number. The panes' images hold their own reference to the
    // pixels and stay valid until that refresh replaces them.
    rendered_.reset();
    error_.reset();
    refresh();

    // Copied because slice_ may change while the job runs; the job and the check of its result
    // both need the number that was asked for.
    const int requested = slice_;
    const platform::TaskHandle task = platform::TaskHandle::make();
    task_ = task;
    // The job gets copies: the volume and the mask share their voxels, nothing is copied.
    auto job = [render = render_, volume = volume_, window = window_, segmentation = segmentation_, label = label_,
                requested](std::stop_token stop) {
        // The job uses its own captures and no member of the dialog, which may change or go away
        // while the render runs.
        return render(volume, window, segmentation, label, requested, stop);
    };
    // A result counts only while its task is the running one and its slice is still shown.
    auto wanted = [this, task, requested] { return !task.cancelled() && requested == slice_; };
    platform::runInBackground<MRIMaskSlice>(
        this, task, std::move(job),
        [this, wanted](MRIMaskSlice slice) {
            if (!wanted()) return;
            rendered_ = std::move(slice);
            refresh();
        },
        [this, wanted](std::exception_ptr error) {
            // A cancelled render is not a failure: it leaves the sheet as it is, with no message.
            if (isCancellation(error) || !wanted()) return;
            error_ = failureText(error);
            refresh();
        });
}

void MRIMaskReview::goToMPR() {
    const MRIMaskSlice* shown = current();
    if (!shown) return;
    // The point is worked out before the sheet closes and is held in a local, as is the callback.
    // A slice without a target voxel leaves the sheet open.
    const std::optional<DICOMVector> point = shown->target(volume_, segmentation_, label_, slice_);
    if (!point) return;
    // The opener may delete the sheet once it is closed: nothing of it is used after that.
    const std::function<void(DICOMVector)> returnToMPR = returnToMPR_;
    accept();
    // The callback may be empty, and calling an empty std::function would throw.
    if (returnToMPR) returnToMPR(*point);
}

// A valid result wins over an error, and an error over the "preparing" page. The rest follows from
// the same state, so the function can be called after any change.
void MRIMaskReview::refresh() {
    const MRIMaskSlice* shown = current();
    if (shown) {
        imagePages_->setCurrentWidget(panes_);
    } else if (error_) {
        unavailable_->setDescription(*error_);
        imagePages_->setCurrentWidget(unavailable_);
    } else {
        imagePages_->setCurrentWidget(preparing_);
    }

    const void* buffer = shown ? shown->source.get() : nullptr;
    // The address of the source buffer stands for the whole render. load() refreshes once with no
    // result, which sets drawn_ to null, so a new render is noticed even if its buffer lies at an
    // old address.
    if (buffer != drawn_) {
        drawn_ = buffer;
        // A flipped frame shows its rows in the opposite order; reversing the step swaps the
        // letters at the top and bottom to match.
        const DICOMVector rowStep = shown && shown->flipped ? volume_.yStep * -1 : volume_.yStep;
        sourcePane_->setImage(shown ? wrap(shown->source, shown->columns, shown->rows) : QImage(), volume_.xStep,
                              rowStep);
        contourPane_->setImage(shown ? wrap(shown->contour, shown->columns, shown->rows) : QImage(), volume_.xStep,
                               rowStep);
    }

    // This makes the same target() call as goToMPR(), so the button is enabled just when a click
    // would find a point.
    mpr_->setEnabled(shown && shown->target(volume_, segmentation_, label_, slice_));
    // Off the volume only the button towards it is enabled.
    back_->setEnabled(slice_ > 0);
    // With 20 slices, 25 disables this button and leaves the one back enabled; -3 does the
    // reverse.
    forward_->setEnabled(slice_ < slices() - 1);
    slider_->showValue(slice_);
    const QString position = sliceText(slice_, slices());
    slider_->setAccessibleDescription(position);
    sliceText_->setText(position);

    // The count is hidden while no frame is shown, so the text left from the previous slice is not
    // seen.
    count_->setVisible(shown != nullptr);
    if (shown && shown->count > 0) {
        count_->setText(QStringLiteral("Вокселей метки · %1").arg(shown->count));
        setForeground(count_, CorvasseTheme::mint());
    } else if (shown) {
        // A slice without the label is a valid result: its frames are shown, and the orange text
        // marks the absence.
        count_->setText(QStringLiteral("На срезе нет метки"));
        setForeground(count_, CorvasseTheme::orange());
    }
    refreshView();
}

void MRIMaskReview::refreshView() {
    // The sum may pass the limits during a drag, since each pane clamps it when drawing; pan_
    // itself stays unchanged until endDrag().
    for (MRIMaskPane* pane : {sourcePane_, contourPane_}) pane->setView(zoom_, pan_ + drag_);
    smaller_->setEnabled(zoom_ > kMinimumZoom);
    larger_->setEnabled(zoom_ < kMaximumZoom);
    // The cast loses nothing, as the zoom steps are whole numbers.
    zoomText_->setText(QStringLiteral("×%1").arg(static_cast<int>(zoom_)));
}

}  // namespace varnholt
