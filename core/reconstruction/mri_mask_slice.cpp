#include "reconstruction/mri_mask_slice.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "dicom/dicom_error.h"
#include "dicom/dicom_pixel_loops.h"
#include "dicom/dicom_window.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"
#include "support/huge_pages.h"
#include "support/parallel_rows.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr char kCheckLabel[] = "Проверьте выбранную метку и размеры маски.";
constexpr char kTooLarge[] = "Кадр больше 4 Мп. Проверка контура в исходном разрешении недоступна.";
constexpr char kNoFrame[] = "Не удалось построить кадр.";

constexpr std::uint8_t kContourColour[4] = {80, 245, 178, 255};

using Pixels = std::vector<std::uint8_t>;

/// A zero-filled buffer, on huge pages where they are offered: a fresh buffer of 16 MiB
/// otherwise costs thousands of page faults, several times the drawing itself.
std::shared_ptr<Pixels> zeroedPixels(std::size_t bytes) {
    auto pixels = std::make_shared<Pixels>();
    pixels->reserve(bytes);
    adviseHugePages(pixels->data(), pixels->capacity());  // before the first write
    pixels->resize(bytes);
    return pixels;
}

/// The voxels of the volume as its dimensions count them; 0 when a dimension is negative.
std::size_t gridVoxels(const DICOMVolume& volume) {
    const auto [columns, rows, slices] = volume.dimensions;
    if (columns < 0 || rows < 0 || slices < 0) return 0;
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * static_cast<std::size_t>(slices);
}

/// The mask covers the volume's values one to one and both cover its grid, so that every
/// index of a slice lies inside both arrays.
bool maskFitsVolume(const DICOMVolume& volume, const MRISegmentation& segmentation) {
    if (!volume.values || !segmentation.mask) return false;
    const std::size_t voxels = volume.values->size();
    return segmentation.mask->size() == voxels && voxels == gridVoxels(volume) && voxels > 0;
}

/// The grey RGBA pixels of one volume row: the window's level of every finite value,
/// inverted for MONOCHROME1, black for a value that is not finite. The vectorised ramp
/// gives the same bytes as normalized() for every value, so it is used wherever it applies.
void greyRow(const float* values, int columns, const DICOMWindow& window, const std::optional<DICOMLinearRamp>& ramp,
             bool monochrome1, std::uint8_t* pixels) {
    if (ramp) {
        rampToRGBA(values, static_cast<std::size_t>(columns), *ramp, monochrome1, pixels, MissingPixel::black);
        return;
    }
    for (int x = 0; x < columns; ++x, pixels += 4) {
        const float value = values[x];
        std::uint8_t grey = 0;
        if (std::isfinite(value)) {
            const double n = window.normalized(value);
            grey = static_cast<std::uint8_t>((monochrome1 ? 1 - n : n) * 255);
        }
        pixels[0] = pixels[1] = pixels[2] = grey;
        pixels[3] = 255;
    }
}

/// The label voxels of a slice seen so far: how many, and the one nearest the reference.
struct TargetSearch {
    std::int64_t count = 0;
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::int64_t> index;
};

/// Paints the boundary voxels of the label in one volume row into its contour row (which
/// already holds the grey pixels), and counts and measures its label voxels. A voxel is on
/// the boundary on the frame's edge or when a left, right, previous-row or next-row
/// neighbour carries another value.
void outlineRow(const std::uint8_t* mask, int y, int columns, int rows, std::uint8_t label, std::int64_t first,
                const DICOMVector& xStep, const DICOMVector& rowOffset, double cx, TargetSearch& search,
                std::uint8_t* contour) {
    const bool edgeRow = y == 0 || y == rows - 1;
    const std::uint8_t* const end = mask + columns;
    for (const std::uint8_t* at = mask; at < end; ++at) {
        at = static_cast<const std::uint8_t*>(std::memchr(at, label, static_cast<std::size_t>(end - at)));
        if (!at) break;
        const int x = static_cast<int>(at - mask);
        ++search.count;
        const bool boundary = edgeRow || x == 0 || x == columns - 1 || at[-1] != label || at[1] != label ||
                              at[-columns] != label || at[columns] != label;
        if (boundary) std::memcpy(contour + 4 * x, kContourColour, 4);
        const DICOMVector offset = xStep * (x - cx) + rowOffset;
        const double distance = offset.dot(offset);
        if (distance < search.best) {
            search.best = distance;
            search.index = first + x;
        }
    }
}

}  // namespace

MRIMaskSlice MRIMaskSlice::render(const DICOMVolume& volume, const DICOMWindow& window,
                                  const MRISegmentation& segmentation, std::uint8_t label, int slice,
                                  std::stop_token stop) {
    const int columns = volume.dimensions[0], rows = volume.dimensions[1];
    if (!maskFitsVolume(volume, segmentation) || slice < 0 || slice >= volume.dimensions[2] || label == 0 ||
        !segmentation.stats.contains(label))
        throw DICOMError(kCheckLabel);
    const std::int64_t area = std::int64_t{columns} * rows;
    if (area > kMaskSliceMaximumPixels) throw DICOMError(kTooLarge);
    throwIfStopped(stop);

    MRIMaskSlice result;
    result.columns = columns;
    result.rows = rows;
    result.slice = slice;
    result.label = label;
    const DICOMVector& yStep = volume.yStep;
    // Rows drawn bottom-up when the row step points mostly towards the head.
    result.flipped = yStep.z > std::abs(yStep.x) && yStep.z > std::abs(yStep.y);

    // The label's centre in continuous column and row coordinates; every slice measures
    // against the same in-plane point.
    const DICOMVector centre = segmentation.stats.at(label).center - volume.origin;
    const double cx = centre.dot(volume.inverseX), cy = centre.dot(volume.inverseY);

    std::shared_ptr<Pixels> source, contour;
    try {
        source = zeroedPixels(static_cast<std::size_t>(4 * area));
        contour = zeroedPixels(static_cast<std::size_t>(4 * area));
    } catch (const std::bad_alloc&) {
        throw DICOMError(kNoFrame);
    }

    // The rows run on the row pool, each with its own search; the searches are then
    // joined in row order, so that the first voxel met at the smallest distance wins as
    // in one pass from the top.
    const std::optional<DICOMLinearRamp> ramp = window.linearRamp();
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(columns);
    std::vector<TargetSearch> rowSearches(static_cast<std::size_t>(rows));
    parallelRows(rows, stop, [&](int y) {
        const std::int64_t first = slice * area + std::int64_t{y} * columns;
        const std::size_t drawnRow = static_cast<std::size_t>(result.flipped ? rows - 1 - y : y);
        std::uint8_t* const sourceRow = source->data() + drawnRow * rowBytes;
        std::uint8_t* const contourRow = contour->data() + drawnRow * rowBytes;
        greyRow(volume.values->data() + first, columns, window, ramp, volume.monochrome1, sourceRow);
        std::memcpy(contourRow, sourceRow, rowBytes);
        outlineRow(segmentation.mask->data() + first, y, columns, rows, label, first, volume.xStep, yStep * (y - cy),
                   cx, rowSearches[static_cast<std::size_t>(y)], contourRow);
    });
    TargetSearch search;
    for (const TargetSearch& row : rowSearches) {
        search.count += row.count;
        if (row.best < search.best) {
            search.best = row.best;
            search.index = row.index;
        }
    }

    result.source = std::move(source);
    result.contour = std::move(contour);
    result.count = search.count;
    result.targetIndex = search.index;
    return result;
}

std::optional<DICOMVector> MRIMaskSlice::target(const DICOMVolume& volume, const MRISegmentation& segmentation,
                                                std::uint8_t label, int slice) const {
    if (slice != this->slice || label == 0 || label != this->label || !targetIndex || !segmentation.mask)
        return std::nullopt;
    const std::int64_t columns = volume.dimensions[0], area = columns * volume.dimensions[1];
    const std::int64_t index = *targetIndex;
    if (area <= 0 || index < 0 || index / area != slice ||
        index >= static_cast<std::int64_t>(segmentation.mask->size()) ||
        (*segmentation.mask)[static_cast<std::size_t>(index)] != label)
        return std::nullopt;
    const std::int64_t x = index % columns, y = (index % area) / columns;
    return volume.origin + volume.xStep * static_cast<double>(x) + volume.yStep * static_cast<double>(y) +
           volume.zStep * static_cast<double>(slice);
}

}  // namespace varnholt
