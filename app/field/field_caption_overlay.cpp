/*
 * Lays out a fixed set of caption boxes and a busy row in one column and shows or hides them from
 * a FieldCaptions value. The constructor creates every row once; showCaptions then only changes
 * texts, tones, grounds and visibility, so the pointers given out by the accessors stay the same
 * for the overlay's life. Rows before the stretch gather at the top, those after it at the bottom.
 * The last value shown is kept in captions_.
 */
#include "field/field_caption_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "field/field_caption_box.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kInset = 12;
constexpr int kSpacing = 6;
constexpr int kBusyWidth = 48;
constexpr int kBusyHeight = 6;

// The grounds of the rows: padding and black opacity.
struct Ground {
    int padding;
    double opacity;
};
constexpr Ground kAtlasBadge{7, 0.64};
constexpr Ground kWarningBadge{6, 0.72};
constexpr Ground kReconstructionBadge{6, 0.7};
constexpr Ground kNoteGround{5, 0.7};
constexpr Ground kMeasurementsBadge{6, 0.8};
constexpr Ground kErrorGround{7, 0.8};
constexpr Ground kAtlasLineBadge{5, 0.56};
// Opacity 0 makes the box skip its painting, and padding 0 sets the text flush with the column's
// edge.
constexpr Ground kNoGround{0, 0};

FieldCaptionBox* makeBox(Ground ground, FieldCaptionShape shape, QWidget* parent) {
    return new FieldCaptionBox(ground.padding, ground.opacity, shape, parent);
}

// Turns a bare text into a caption without a symbol. An absent text stays absent and so hides its
// box, while an empty but present one still gives a visible box.
std::optional<FieldCaption> inTone(const std::optional<QString>& text, FieldCaptionTone tone) {
    if (!text) return std::nullopt;
    return FieldCaption{*text, QString(), tone};
}

}  // namespace

FieldCaptionOverlay::FieldCaptionOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fieldCaptions"));
    // Set on the overlay as well as on its boxes: the overlay covers the scene, so its empty areas
    // would otherwise catch the pointer too.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(kSpacing);

    // Only a starting ground: showCaptions chooses it anew for each mode caption by its tone.
    mode_ = makeBox(kAtlasBadge, FieldCaptionShape::capsule, this);
    reconstruction_ = makeBox(kReconstructionBadge, FieldCaptionShape::capsule, this);
    disc_ = makeBox(kReconstructionBadge, FieldCaptionShape::capsule, this);
    note_ = makeBox(kNoteGround, FieldCaptionShape::plain, this);
    section_ = makeBox(kNoGround, FieldCaptionShape::plain, this);
    measurements_ = makeBox(kMeasurementsBadge, FieldCaptionShape::capsule, this);
    error_ = makeBox(kErrorGround, FieldCaptionShape::rounded, this);
    bottom_ = makeBox(kAtlasLineBadge, FieldCaptionShape::capsule, this);

    progressRow_ = new QWidget(this);
    progressRow_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* progressLine = new QHBoxLayout(progressRow_);
    progressLine->setContentsMargins(0, 0, 0, 0);
    progressLine->setSpacing(kSpacing);
    progress_ = new QProgressBar(progressRow_);
    progress_->setRange(0, 0);  // busy, no fraction
    progress_->setTextVisible(false);
    progress_->setFixedSize(kBusyWidth, kBusyHeight);
    progressLine->addWidget(progress_);
    progressText_ = makeLabel(QString(), themeFont(TextStyle::caption), Qt::white, progressRow_);
    progressLine->addWidget(progressText_);

    // The order of this list is the order on screen from top to bottom. A hidden row takes no room
    // in the layout, so the visible ones close up.
    for (QWidget* row :
         {static_cast<QWidget*>(mode_), static_cast<QWidget*>(reconstruction_), static_cast<QWidget*>(disc_),
          static_cast<QWidget*>(note_), static_cast<QWidget*>(section_), static_cast<QWidget*>(measurements_)})
        column->addWidget(row, 0, Qt::AlignLeft);
    // Takes all the spare height, which pushes the rows added after it to the lower edge.
    column->addStretch(1);
    column->addWidget(error_, 0, Qt::AlignLeft);
    column->addWidget(progressRow_, 0, Qt::AlignLeft);
    column->addWidget(bottom_, 0, Qt::AlignLeft);

    // captions_ is still default-constructed here, so this hides every optional row. Without it
    // they would appear empty as soon as the overlay is shown.
    showCaptions(captions_);
}

void FieldCaptionOverlay::showCaptions(const FieldCaptions& captions) {
    captions_ = captions;
    if (captions.mode) {
        // The tone tells the two kinds of mode caption apart: a plain one gets padding 7 and
        // opacity 0.64, any other the tighter and darker 6 and 0.72. The ground is left alone when
        // there is no mode, as the box is hidden then.
        const Ground ground = captions.mode->tone == FieldCaptionTone::plain ? kAtlasBadge : kWarningBadge;
        mode_->setGround(ground.padding, ground.opacity);
    }
    mode_->showCaption(captions.mode);
    reconstruction_->showCaption(captions.reconstruction);
    disc_->showCaption(captions.disc);
    note_->showCaption(inTone(captions.volumeNote, FieldCaptionTone::orange));
    section_->showCaption(inTone(captions.section, FieldCaptionTone::mint));
    measurements_->showCaption(captions.measurements);
    error_->showCaption(inTone(captions.error, FieldCaptionTone::orange));
    progressRow_->setVisible(captions.progress.has_value());
    progressText_->setText(captions.progress.value_or(QString()));
    // The box is a capsule by shape in both cases; without the badge its opacity of 0 leaves only
    // the text.
    const Ground bottomGround = captions.bottomBadge ? kAtlasLineBadge : kNoGround;
    bottom_->setGround(bottomGround.padding, bottomGround.opacity);
    // Passed as a present caption whatever its text, so this row is never hidden by showCaption.
    bottom_->showCaption(FieldCaption{captions.bottomLine, QString(), FieldCaptionTone::plain});
}

}  // namespace varnholt
