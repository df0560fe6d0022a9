/*
 * Prepares the input of a surface extraction and runs it over a falling list of grid sizes.
 * fieldSurface checks its arguments first, then asks maskBounds for the box of a single label,
 * which either ends the work at once, narrows the grid or leaves it to the sphere. Each grid size
 * then goes to SurfaceNet::extract until one yields a mesh. Stop requests are checked between
 * these steps and surface as exceptions, not as partial meshes.
 */
#include "reconstruction/field_surface/field_source.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "dicom/dicom_error.h"
#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/row_pool_runner.h"
#include "reconstruction/field_surface/surface_net.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr double kLargestRadius = 2000;  // mm
constexpr int kFewestCells = 4;
constexpr int kMostCells = 128;
constexpr int kFewestTriangles = 2;
constexpr int kMostTriangles = 120000;
constexpr int kLastCells = 2;  // the coarsest grid an extraction tries

const char* const kArgumentsInvalid = "Проверьте центр, радиус, порог интенсивности и размер сетки.";
const char* const kTriangleLimit = "Для поверхности нужен больший лимит треугольников.";

// A double such as 1e300 is finite but has no finite float, so both forms are tested.
bool finiteInBothPrecisions(double value) { return std::isfinite(value) && std::isfinite(static_cast<float>(value)); }

/// The smallest and largest column, row and slice of one label's voxels.
struct LabelBox {
    // The inverted start makes the first add win both comparisons, and low above high marks a box
    // that got no voxels.
    int low[3] = {INT_MAX, INT_MAX, INT_MAX};
    int high[3] = {INT_MIN, INT_MIN, INT_MIN};

    bool empty() const { return low[0] > high[0]; }
    void add(int axis, int lowValue, int highValue) {
        low[axis] = std::min(low[axis], lowValue);
        high[axis] = std::max(high[axis], highValue);
    }
};

/// The ranges of a voxel box widened by one voxel on each side.
std::vector<FieldRange> widenedBox(const int* low, const int* high) {
    // The ranges are not clamped to the volume: voxels 0 to 5 give -1 to 6.
    std::vector<FieldRange> ranges;
    for (int axis = 0; axis < 3; ++axis)
        ranges.push_back({static_cast<double>(low[axis]) - 1, static_cast<double>(high[axis]) + 1});
    return ranges;
}

}  // namespace

std::optional<std::vector<FieldRange>> FieldSource::maskBounds(std::stop_token stop,
                                                               const DICOMRowRunner& rowsArgument) const {
    if (!mask || labels.size() != 1) return std::nullopt;
    // Tested only after the mask and label count, so known bounds never apply to a source with
    // several labels or none.
    if (knownBounds) return knownBounds;
    const DICOMRowRunner rows = rowsOrPool(rowsArgument);
    const std::uint8_t label = *labels.begin();
    const auto [columns, rowCount, slices] = volume->dimensions;
    const size_t sliceSize = static_cast<size_t>(columns) * static_cast<size_t>(rowCount);
    // One box per slice lets the runner's calls write without sharing; they are merged afterwards
    // on the calling thread.
    std::vector<LabelBox> boxes(static_cast<size_t>(std::max(slices, 0)));
    rows(slices, stop, [&](int z) {
        // The first and last label bytes of the slice bound its rows; only the rows
        // between them are searched, each only left of the leftmost label column found
        // so far and right of the rightmost.
        const std::uint8_t* slice = mask->data() + static_cast<size_t>(z) * sliceSize;
        const void* first = std::memchr(slice, label, sliceSize);
        // The slice's box stays empty and the merge skips it.
        if (!first) return;
        const auto firstRow = static_cast<int>((static_cast<const std::uint8_t*>(first) - slice) / columns);
        const auto lastRow =
            static_cast<int>((static_cast<const std::uint8_t*>(memrchr(slice, label, sliceSize)) - slice) / columns);
        LabelBox& box = boxes[static_cast<size_t>(z)];
        box.add(1, firstRow, lastRow);
        box.add(2, z, z);
        // These starts make the first row searched in full. If it has the label at columns 3 and 7
        // of 10, the next row is searched only in columns 0 to 2 and 8 to 9.
        int left = columns, right = -1;
        for (int y = firstRow; y <= lastRow; ++y) {
            const std::uint8_t* row = slice + static_cast<size_t>(y) * static_cast<size_t>(columns);
            if (const void* start = std::memchr(row, label, static_cast<size_t>(left)))
                left = static_cast<int>(static_cast<const std::uint8_t*>(start) - row);
            const int after = right + 1;
            if (const void* end = memrchr(row + after, label, static_cast<size_t>(columns - after)))
                right = static_cast<int>(static_cast<const std::uint8_t*>(end) - row);
        }
        // firstRow holds the label, so left and right are both set by now.
        box.add(0, left, right);
    });
    LabelBox all;
    for (const LabelBox& box : boxes)
        if (!box.empty())
            for (int axis = 0; axis < 3; ++axis) all.add(axis, box.low[axis], box.high[axis]);
    // An empty list says the label is absent, unlike nullopt, which says there is no box to use.
    if (all.empty()) return std::vector<FieldRange>{};
    return widenedBox(all.low, all.high);
}

std::optional<std::vector<FieldRange>> segmentationBounds(const MRISegmentation& segmentation, std::uint8_t label) {
    const auto stats = segmentation.stats.find(label);
    if (stats == segmentation.stats.end() || !stats->second.box) return std::nullopt;
    return widenedBox(stats->second.box->low.data(), stats->second.box->high.data());
}

float FieldSource::threshold() const {
    float t = static_cast<float>(level);
    // The cast rounds to nearest and may land below the level: 0.7 becomes about 0.69999999, which
    // is not inside, so the next float up is taken.
    if (static_cast<double>(t) < level) t = std::nextafter(t, std::numeric_limits<float>::infinity());
    return t;
}

std::vector<int> fieldCellSequence(int cells) {
    // Integer division shrinks every size above 2, so the loop ends: 128 gives 85, 56, 37, 24, 16,
    // 10, 6, 4, 2.
    std::vector<int> sequence{cells};
    while (sequence.back() > kLastCells) sequence.push_back(sequence.back() * 2 / 3);
    return sequence;
}

MRIFieldMesh fieldSurface(const FieldSource& source, const DICOMVector& center, double radius, int resolution,
                          int limit, std::stop_token stop, const DICOMRowRunner& rows) {
    throwIfStopped(stop);
    // Written as !(radius > 0) so that a NaN radius is rejected too.
    if (!finiteInBothPrecisions(center.x) || !finiteInBothPrecisions(center.y) || !finiteInBothPrecisions(center.z) ||
        !(radius > 0) || !std::isfinite(radius) || radius > kLargestRadius ||
        !std::isfinite(static_cast<float>(source.level)) || resolution < kFewestCells || resolution > kMostCells ||
        limit < kFewestTriangles || limit > kMostTriangles)
        throw DICOMError(kArgumentsInvalid);

    // On the row pool a build is a run of calls with serial steps between them: its threads
    // are kept awake from the first to the last.
    std::optional<RowPoolAwake> awake;
    // Held in the outer scope so that it lasts until the function returns or throws.
    if (runsOnRowPool(rows)) awake.emplace();
    // A stop that arrives during the last step still throws here instead of returning the mesh.
    const auto finished = [&](MRIFieldMesh mesh) {
        throwIfStopped(stop);
        return mesh;
    };
    const std::optional<std::vector<FieldRange>> bounds = source.maskBounds(stop, rows);
    if (bounds && bounds->empty()) return finished({});
    // A resolution of 64 becomes 96, while 100 would give 150 and is held at 128.
    const int cells = bounds ? std::min(resolution * 3 / 2, kMostCells) : resolution;
    for (const int size : fieldCellSequence(cells)) {
        throwIfStopped(stop);
        const std::optional<FieldGrid> grid = FieldGrid::make(*source.volume, center, radius, size, bounds);
        if (!grid) return finished({});
        // No value moves on to the next coarser size; an empty mesh is still a value and ends the
        // loop.
        if (std::optional<MRIFieldMesh> mesh = SurfaceNet::extract(source, *grid, limit, stop, rows))
            return finished(std::move(*mesh));
    }
    throw DICOMError(kTriangleLimit);
}

}  // namespace varnholt
