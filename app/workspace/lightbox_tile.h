#pragma once
// A reduced display bitmap of one frame for the lightbox and the thumbnails.
#include <QImage>
#include <optional>

#include "dicom/dicom_image.h"
#include "dicom/dicom_window.h"

namespace varnholt {

struct LightboxTile {
    QImage image;  // longest side at most the limit it was made with

    /// The image through `window`, inverted or not, scaled down (never up) so that its
    /// longest side is at most `limit` pixels; none when no bitmap can be made or the
    /// limit is below 1.
    static std::optional<LightboxTile> make(const DICOMImage& image, const DICOMWindow& window, bool inverted,
                                            int limit);
};

}  // namespace varnholt
