#pragma once
// A reduced display bitmap of one frame for the lightbox and the thumbnails, with what is
// needed to draw it in its physical proportions and the right way up: the aspect ratio,
// whether the patient's head lies at the bottom of the image, and the image's directions.
#include <QImage>
#include <optional>

#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"

namespace varnholt {

struct LightboxTile {
    /// The frame as displayed, 8 bits per channel; its longest side is at most the limit it
    /// was made with. Unreduced it is the RGBA bitmap itself; reduced it is RGB (the
    /// fourth byte ignored).
    QImage image;
    /// Physical width ÷ physical height of the frame; always finite and above 0.
    double ratio = 1;
    /// The row direction (down the image) points mainly to the patient's superior side.
    bool superiorAtBottom = false;
    /// The geometry's column (rightwards) and row (downwards) directions; none without one.
    std::optional<DICOMVector> column;
    std::optional<DICOMVector> row;

    /// The image through `window`, inverted or not. A longest side above `limit` is
    /// reduced: each side becomes max(1, side × limit ÷ longest) in integers, drawn with
    /// smooth interpolation. None when no bitmap can be made, the limit is below 1, or the
    /// spacing gives no finite ratio above 0. Pure: reads only its arguments.
    static std::optional<LightboxTile> make(const DICOMImage& image, const DICOMWindow& window, bool inverted,
                                            int limit);
};

}  // namespace varnholt
