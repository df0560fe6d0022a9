#include "nifti_screen/slice_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "nifti/nifti_volume.h"

namespace varnholt {

namespace {

void releasePixels(void* pixels) { delete static_cast<std::vector<uint8_t>*>(pixels); }

}  // namespace

int sliceIndex(double fraction, int count) {
    if (count <= 1 || !std::isfinite(fraction)) return 0;
    const double position = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count - 1);
    return std::clamp(static_cast<int>(std::trunc(position)), 0, count - 1);
}

QImage slicePicture(const NiftiVolume& volume, int axis, int index) {
    NiftiVolume::Slice slice = volume.slice(axis, index);
    if (slice.width <= 0 || slice.height <= 0 || slice.pixels.empty()) return {};
    // The image reads the slice's bytes where they are and frees them with itself; its
    // rows are the slice's rows, width bytes each.
    auto* pixels = new std::vector<uint8_t>(std::move(slice.pixels));
    return QImage(pixels->data(), slice.width, slice.height, slice.width, QImage::Format_Grayscale8, releasePixels,
                  pixels);
}

double sliceAspect(const NiftiVolume& volume, int axis) {
    const auto [a, b] = NiftiVolume::inPlaneAxes(std::clamp(axis, 0, 2));
    const double width = double(volume.dimensions[a]) * double(volume.spacing[a]);
    const double height = double(volume.dimensions[b]) * double(volume.spacing[b]);
    return height > 0 && std::isfinite(width / height) ? width / height : 1.0;
}

QRectF fittedBox(const QRectF& band, double aspect) {
    if (band.isEmpty() || !(aspect > 0)) return {};
    QSizeF size(band.height() * aspect, band.height());
    if (size.width() > band.width()) size = QSizeF(band.width(), band.width() / aspect);
    return QRectF(band.center().x() - size.width() / 2, band.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void paintSlice(QPainter& painter, const QRectF& band, const QImage& picture, double aspect) {
    painter.fillRect(band, Qt::black);
    if (picture.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(fittedBox(band, aspect), picture);
    painter.restore();
}

}  // namespace varnholt
