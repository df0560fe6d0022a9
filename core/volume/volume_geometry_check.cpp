// The metadata-only test that the frames of a series form one regular, parallel stack.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "dicom/dicom_error.h"
#include "dicom/dicom_tag_keys.h"
#include "volume/dicom_volume.h"
#include "volume/volume_series_identity.h"

namespace varnholt {

namespace {

constexpr const char* kTooFewFrames =
    "Для MPR нужны минимум два среза с ImagePositionPatient, ImageOrientationPatient и PixelSpacing";
constexpr const char* kMosaic =
    "Siemens MOSAIC требует предварительного разбора мозаики; доступен просмотр исходного изображения";
constexpr const char* kMixedSeries =
    "Срезы относятся к разным сериям или имеют несовместимую геометрию. Доступен просмотр кадров в 2D.";
constexpr const char* kCoincident = "Позиции срезов совпадают или некорректны. Проверьте разделение фаз и эхо.";
constexpr const char* kIrregular =
    "Шаг срезов нерегулярный или есть пропуск. Для MPR требуется согласованная геометрия.";
constexpr const char* kTiltNote = "Наклон гентри сохранён в аффинной геометрии; MPR использует полную матрицу";
constexpr const char* kGapNote = "Есть промежутки между срезами. Значения между ними интерполированы.";

/// Same size, orientation and spacing as the first frame (comparisons written so that
/// a NaN fails them).
bool samePlaneLayout(const DICOMDocument& document, const DICOMGeometry& geometry, const DICOMDocument& firstDocument,
                     const DICOMGeometry& first) {
    // Directions are held to an absolute bound, spacings to one relative to the first: 0.5 allows
    // a difference below 0.00005. A first spacing of 0 or less fails even against itself, as no
    // difference lies below the bound.
    return document.rows() == firstDocument.rows() && document.columns() == firstDocument.columns() &&
           (geometry.column - first.column).length() < 0.0001 && (geometry.row - first.row).length() < 0.0001 &&
           std::abs(geometry.columnSpacing - first.columnSpacing) < first.columnSpacing * 0.0001 &&
           std::abs(geometry.rowSpacing - first.rowSpacing) < first.rowSpacing * 0.0001;
}

/// Slice Thickness when its whole text is one number above 0.
std::optional<double> sliceThickness(const DICOMDocument& document) {
    const std::vector<double> numbers = DICOMDocument::numbers(document.tag(tag_key::kSliceThickness));
    // The negated test refuses a NaN too; geometryCheck then leaves out the gap note.
    if (numbers.size() != 1 || !(numbers.front() > 0)) return std::nullopt;
    return numbers.front();
}

}  // namespace

// Frames must come ordered along the stack, in either direction, each with a document. The first
// rule broken throws; notes only accompany a stack that passes.
DICOMVolume::GeometryCheck DICOMVolume::geometryCheck(const std::vector<DICOMFrame>& frames) {
    if (frames.size() < 2) throw DICOMError(kTooFewFrames);
    const std::optional<DICOMGeometry> first = frames.front().geometry();
    if (!first) throw DICOMError(kTooFewFrames);
    const DICOMDocument& firstDocument = *frames.front().document;
    // The first frame is enough, since sameSeriesIdentity below demands the same Image Type of the
    // others. Testing before the loop gives a mosaic its own message.
    if (firstDocument.tag(tag_key::kImageType).value_or("").find("MOSAIC") != std::string_view::npos)
        throw DICOMError(kMosaic);

    std::vector<DICOMVector> origins;
    origins.reserve(frames.size());
    for (const DICOMFrame& frame : frames) {
        const DICOMDocument& document = *frame.document;
        if (!document.isImage()) throw DICOMError(kMixedSeries);
        const std::optional<DICOMGeometry> geometry = frame.geometry();
        if (!geometry || !samePlaneLayout(document, *geometry, firstDocument, *first) ||
            !sameSeriesIdentity(document, firstDocument))
            throw DICOMError(kMixedSeries);
        origins.push_back(geometry->origin);
    }

    const size_t n = origins.size();
    const DICOMVector normal = first->normal();
    // The mean over n − 1 gaps, at least one by the size test above. Its component along the
    // normal is negative when the frames run against it.
    const DICOMVector step = (origins.back() - origins.front()) / static_cast<double>(n - 1);
    const double along = step.dot(normal);
    if (!std::isfinite(step.length()) || !std::isfinite(along) || !(std::abs(along) > 0.001))
        throw DICOMError(kCoincident);

    // A step of 1 gives 0.02, a step of 5 the cap of 0.05. A gap may be off by twice that, as both
    // its ends may deviate.
    const double tolerance = std::min(0.02 * std::abs(along), 0.05);
    for (size_t i = 1; i < n; ++i) {
        const double spacing = normal.dot(origins[i] - origins[i - 1]);
        // Measured from the straight line through the first and last origins, so small errors
        // cannot add up. Origins at 0, 1 and 3 give a step of 1.5 and a tolerance of 0.03; the
        // second, 0.5 off, is refused.
        const DICOMVector offset = origins[i] - (origins.front() + step * static_cast<double>(i));
        if (!(std::abs(spacing - along) <= 2 * tolerance) || !(offset.length() <= tolerance))
            throw DICOMError(kIrregular);
    }

    std::vector<std::string> notes;
    // 0.999 is the cosine of about 2.6°; the absolute value admits either stacking direction.
    if (std::abs(normal.dot(step.unit())) < 0.999) notes.emplace_back(kTiltNote);
    // A thickness of 5 with a step of 6 exceeds 5.5 and is noted; only the first frame's thickness
    // is read.
    if (const auto thickness = sliceThickness(firstDocument); thickness && std::abs(along) > *thickness * 1.1)
        notes.emplace_back(kGapNote);
    return {*first, step, std::move(notes)};
}

}  // namespace varnholt
