/*
 * Computes how an image sits in its panel and converts between image pixels, screen points and
 * patient positions. displayTransform builds a DICOMViewport, takes its fitted scale and clamped
 * pan, and folds them with spacing, flips and rotation into one QTransform; imagePixel inverts
 * such a transform, and covered can then tell whether the pixel found holds a finite sample. The
 * other functions pick a pane index, build a bitmap key and project contour points onto a slice
 * plane. Nothing here keeps state between calls: results depend on the arguments and, for the two
 * member functions, on the object's fields.
 */
#include "canvas/dicom_viewport.h"

#include <QStringList>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace varnholt {

// A rotation that is no multiple of 180, such as 90 or -90, exchanges the content's sides before
// the fit is computed.
DICOMViewport::DICOMViewport(QSizeF panelSize, QSizeF physical, int rotation) : panel(panelSize) {
    content = rotation % 180 != 0 ? QSizeF(physical.height(), physical.width()) : physical;
    // The margin is 4 % of the shorter side up to 8 points: a side of 100 gives 4, and 200 or more
    // gives 8.
    inset = std::clamp(std::min(panel.width(), panel.height()) * 0.04, 0.0, 8.0);
    // The tiny lower limit on the content size avoids a division by zero for an image without
    // extent.
    const double byHeight = (panel.height() - 2 * inset) / std::max(content.height(), 0.000001);
    const double byWidth = (panel.width() - 2 * inset) / std::max(content.width(), 0.000001);
    // The smaller ratio wins, so the whole image fits. A 500 × 400 panel (inset 8) with 200 × 200
    // mm content gives min(384 / 200, 484 / 200) = 1.92 points per mm.
    fitted = std::max(std::min(byHeight, byWidth), 0.0);
}

QPointF DICOMViewport::offset(QPointF pan, double zoom) const {
    const auto clampAxis = [&](double value, double panelExtent, double contentExtent) {
        // The absolute value keeps -bound ≤ bound, which std::clamp requires, whether the content
        // is larger or smaller than the free area. With the 500 × 400 panel and 1.92 points per
        // mm, zoom 2 makes the content 768 points wide, so x may move by |484 - 768| / 2 = 142.
        const double bound = std::abs((panelExtent - 2 * inset) - contentExtent * fitted * zoom) / 2;
        return std::clamp(value, -bound, bound);
    };
    return {clampAxis(pan.x(), panel.width(), content.width()), clampAxis(pan.y(), panel.height(), content.height())};
}

QSizeF physicalSize(const DICOMImage& image) {
    return {image.width * image.columnSpacing, image.height * image.rowSpacing};
}

// The step must point mostly along positive z; a tie with x or y gives no flip, nor does an image
// without geometry.
bool automaticVerticalFlip(const DICOMImage& image) {
    if (!image.geometry) return false;
    const DICOMVector& row = image.geometry->row;
    return std::max(std::abs(row.x), std::abs(row.y)) < row.z;
}

QTransform displayTransform(QSizeF panel, const DICOMImage& image, const DICOMPaneView& view, QPointF pan) {
    const DICOMViewport viewport(panel, physicalSize(image), view.rotation);
    const double scale = viewport.fitted * view.zoom;
    const QPointF shift = viewport.offset(pan, view.zoom);
    const double sx = view.flipHorizontal ? -1 : 1;
    // The comparison acts as an exclusive or: a user flip on an image that is already flipped
    // automatically cancels out and gives sy = 1.
    const double sy = view.flipVertical != automaticVerticalFlip(image) ? -1 : 1;
    QTransform rotation;
    // The flips are applied before this rotation, so they mirror the image's own axes and not the
    // screen's. The first translation uses (width - 1) / 2 because pixel centres lie on whole
    // numbers: 512 columns are centred at 255.5.
    rotation.rotate(view.rotation);
    // Qt composes left to right: the leftmost factor acts on the point first.
    return QTransform::fromTranslate(-(image.width - 1) / 2.0, -(image.height - 1) / 2.0) *
           QTransform::fromScale(sx * image.columnSpacing * scale, sy * image.rowSpacing * scale) * rotation *
           QTransform::fromTranslate(panel.width() / 2 + shift.x(), panel.height() / 2 + shift.y());
}

std::optional<QPointF> imagePixel(const QTransform& transform, QPointF screen) {
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    // A panel without area gives a scale of 0, and such a transform has no inverse.
    if (!invertible) return std::nullopt;
    return inverse.map(screen);
}

bool covered(const DICOMImage& image, QPointF pixel) {
    const double x = pixel.x(), y = pixel.y();
    // Written as a negated condition so that NaN coordinates are rejected too. Passing it also
    // means width and height are positive, which keeps the clamp limits below in order.
    if (!(x >= -0.5 && x < image.width - 0.5 && y >= -0.5 && y < image.height - 0.5)) return false;
    if (!image.values) return false;
    // std::round takes -0.5 to -1, so the clamp is needed to bring the left edge back to column 0.
    const auto column = static_cast<std::int64_t>(std::clamp(std::round(x), 0.0, image.width - 1.0));
    const auto row = static_cast<std::int64_t>(std::clamp(std::round(y), 0.0, image.height - 1.0));
    // Points at the first component of the pixel: row 2, column 3 at width 10 with 3 components
    // gives 23 * 3 = 69. The 64-bit row keeps the product out of int range limits.
    const std::int64_t index = (row * image.width + column) * std::max(image.components, 1);
    if (index < 0 || index >= static_cast<std::int64_t>(image.values->size())) return false;
    return std::isfinite((*image.values)[static_cast<size_t>(index)]);
}

int canvasPaneIndex(std::optional<int> panelIndex, const std::optional<DICOMReslice>& reslice,
                    const std::map<DICOMPlane, DICOMReslice>& reslices, bool secondary) {
    if (panelIndex) return *panelIndex;
    if (reslice) {
        for (size_t i = 0; i < kAllDICOMPlanes.size(); ++i) {
            const auto found = reslices.find(kAllDICOMPlanes[i]);
            // Only the axes are compared, so slices at different positions along the same plane
            // match. The first match in kAllDICOMPlanes order wins, and no match falls through to
            // the `secondary` rule.
            if (found != reslices.end() && found->second.u == reslice->u && found->second.v == reslice->v)
                return static_cast<int>(i);
        }
    }
    return secondary ? 1 : 0;
}

std::string shortestDecimal(double value) {
    std::string text = fmt::format("{}", value);
    // Text with a point, an exponent or letters is left alone, so 40 becomes "40.0" while "1e+20"
    // and "nan" stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

QString pixelKey(const QUuid& studyGeneration, const QString& frameKey, int imageRevision, bool reading,
                 const DICOMWindow& window, bool inverted) {
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringList{studyGeneration.toString(QUuid::WithoutBraces).toUpper(),
                       frameKey,
                       QString::number(imageRevision),
                       flag(reading),
                       QString::fromStdString(shortestDecimal(window.center)),
                       QString::fromStdString(shortestDecimal(window.width)),
                       flag(window.sigmoid),
                       flag(window.linearExact),
                       flag(inverted)}
        .join(QLatin1Char('|'));
}

bool isUsablePlane(const DICOMVector& origin, const DICOMVector& dx, const DICOMVector& dy) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // Parallel or zero-length steps span no area; a NaN or overflowing result fails the finite
    // test.
    const double area = dx.cross(dy).length();
    return std::isfinite(area) && area > 0;
}

// Solves d = x·dx + y·dy for each point. Crossing d with dy removes the y part and leaves x·n, so
// the dot product with n divided by n² gives x, and y follows in the same way; dx and dy need not
// be perpendicular. A single rejected point rejects the whole contour, while an empty list gives
// an empty result.
std::optional<std::vector<QPointF>> FindingPlane::pixels(const std::string& contourSeriesID,
                                                         const std::vector<DICOMVector>& points) const {
    if (contourSeriesID != seriesID) return std::nullopt;
    const DICOMVector n = dx.cross(dy);
    const double n2 = n.dot(n);
    if (!(n2 > 0) || !std::isfinite(n2)) return std::nullopt;
    const double nLength = std::sqrt(n2);
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const DICOMVector& point : points) {
        const DICOMVector d = point - origin;
        // n·d is the distance from the plane times |n|, so scaling the tolerance by nLength limits
        // the distance itself to 0.00001 mm without a division.
        if (std::abs(n.dot(d)) > 0.00001 * nLength) return std::nullopt;
        const double x = n.dot(d.cross(dy)) / n2;
        const double y = n.dot(dx.cross(d)) / n2;
        // The negated form also catches NaN, which slips through the distance test above.
        if (!(x >= -0.5 && x < width - 0.5 && y >= -0.5 && y < height - 0.5)) return std::nullopt;
        result.emplace_back(x, y);
    }
    return result;
}

}  // namespace varnholt
