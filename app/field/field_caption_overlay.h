#pragma once
// The caption column over the field's scene, leading-aligned, 6 points apart, inset by 12:
// the mode badge, the reconstruction, the reviewed disc, the volume's note, the section,
// the finding's size; at the bottom the error or progress of the field and the centre's
// position. Each row is at most the overlay's width less the insets wide; a longer text
// wraps within it, so the captions never widen the scene. It never takes pointer input,
// so every gesture reaches the scene beneath.
#include <QWidget>

#include "field/field_captions.h"

class QLabel;
class QProgressBar;

namespace varnholt {

class FieldCaptionBox;

class FieldCaptionOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit FieldCaptionOverlay(QWidget* parent = nullptr);

    void showCaptions(const FieldCaptions& captions);
    /// The overlay covers the scene whatever its captions' height; they wrap inside it.
    bool hasHeightForWidth() const override { return false; }
    const FieldCaptions& captions() const { return captions_; }

    FieldCaptionBox* modeBadge() const { return mode_; }
    FieldCaptionBox* reconstructionBadge() const { return reconstruction_; }
    FieldCaptionBox* discBadge() const { return disc_; }
    FieldCaptionBox* noteBox() const { return note_; }
    FieldCaptionBox* sectionLine() const { return section_; }
    FieldCaptionBox* measurementsBadge() const { return measurements_; }
    FieldCaptionBox* errorBox() const { return error_; }
    QWidget* progressRow() const { return progressRow_; }
    QLabel* progressText() const { return progressText_; }
    FieldCaptionBox* bottomLine() const { return bottom_; }

private:
    FieldCaptions captions_;
    FieldCaptionBox* mode_;
    FieldCaptionBox* reconstruction_;
    FieldCaptionBox* disc_;
    FieldCaptionBox* note_;
    FieldCaptionBox* section_;
    FieldCaptionBox* measurements_;
    FieldCaptionBox* error_;
    QWidget* progressRow_;
    QProgressBar* progress_;
    QLabel* progressText_;
    FieldCaptionBox* bottom_;
};

}  // namespace varnholt
