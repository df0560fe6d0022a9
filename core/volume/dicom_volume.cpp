/*
 * Stacks the decoded frames of one series into a single float array and derives the vectors that
 * turn patient points into voxel coordinates. The building step settles geometry, size limit and
 * determinant before it decodes a pixel, then fills the array by one of two routes: the codec's
 * own decode writes whole files into preallocated slices, several at a time, while another decode
 * function runs serially and appends. Both routes check each frame against its scan and hand back
 * the first frame's metadata, which describes the whole volume. The sampling methods depend on the
 * dimensions, origin and inverse vectors set there.
 */
#include "volume/dicom_volume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dicom/dicom_error.h"
#include "dicom/dicom_tag_keys.h"
#include "dicom_codec_workers.h"
#include "support/cancelled.h"
#include "support/huge_pages.h"
#include "support/ordered_work.h"
#include "volume/trilinear_sample.h"
#include "volume/volume_series_identity.h"

namespace varnholt {

namespace {

constexpr int64_t kMaximumVoxels = 128'000'000;

constexpr const char* kTooLarge = "Объём больше 128 млн вокселей. Откройте серию меньшего размера.";
constexpr const char* kDegenerate = "Вырожденная пространственная матрица";
constexpr const char* kOutOfRange = "Координаты DICOM вне числового диапазона";
constexpr const char* kChanged = "Снимок изменился после открытия серии. Повторите импорт.";
constexpr const char* kColour = "MPR этой версии работает с монохромными сериями; цветные изображения доступны в 2D";
constexpr const char* kNoValues = "Серия не содержит измеряемых пикселей";

/// The decoded frame still is the frame that was scanned: same size, plane, instance
/// and series identity.
bool matchesScan(const DICOMImage& image, const DICOMDecoded& decoded, const DICOMFrame& frame, int columns, int rows) {
    // Widened before multiplying, so the product is not formed in int.
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // The values must be present before their size is read; a component count below 1 is counted
    // as 1.
    return image.width == columns && image.height == rows && image.values &&
           image.values->size() == count * static_cast<size_t>(std::max(image.components, 1)) &&
           image.geometry == frame.geometry() &&
           decoded.document.tag(tag_key::kSOPInstanceUID) == frame.document->tag(tag_key::kSOPInstanceUID) &&
           sameSeriesIdentity(decoded.document, *frame.document);
}

/// The same for a frame written straight into the volume (its image holds no values).
bool matchesScan(const DICOMImage& image, const DICOMDocument& read, const DICOMFrame& frame, int columns, int rows) {
    return image.width == columns && image.height == rows && image.geometry == frame.geometry() &&
           read.tag(tag_key::kSOPInstanceUID) == frame.document->tag(tag_key::kSOPInstanceUID) &&
           sameSeriesIdentity(read, *frame.document);
}

// target() finds the pointer only when the function object holds exactly this pointer type. A
// lambda that merely calls readFileOf gives null here and takes the serial route.
bool isDefaultDecode(const DICOMVolume::Decode& decode) {
    using Function = DICOMDecoded (*)(const DICOMDocument&);
    const Function* target = decode.target<Function>();
    return target != nullptr && *target == &DICOMDecoded::readFileOf;
}

/// Frames in a row that come from one file: decoded once, written one after the other.
struct FileRun {
    size_t first = 0;
    size_t count = 0;
};

// Merges neighbours only: files A, A, B, A give the runs {0, 2}, {2, 1}, {3, 1}, so A is opened
// twice. Frame order, and with it slice order, stays untouched.
std::vector<FileRun> fileRuns(const std::vector<DICOMFrame>& frames) {
    std::vector<FileRun> runs;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!runs.empty() && frames[i].document->url == frames[runs.back().first].document->url)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

/// Decodes every frame's file through the codec, several files at a time, and rescales
/// each frame straight into its slice of `values` (which holds every voxel). Checks and
/// failures come in frame order, as in the serial loop. Returns the first frame's image
/// without values.
DICOMImage decodeInto(const std::vector<DICOMFrame>& frames, int columns, int rows, float* values,
                      const std::stop_token& stop) {
    const size_t sliceSize = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    const std::vector<FileRun> runs = fileRuns(frames);
    // Each run writes only the slices of its own frames, so runs decoded at the same time share no
    // voxel and need no lock.
    const std::function<std::optional<DICOMImage>(size_t)> decodeRun = [&](size_t r) {
        const FileRun& run = runs[r];
        throwIfStopped(stop);
        const DICOMDecodedFile file = DICOMDecodedFile::open(*frames[run.first].document);
        std::optional<DICOMImage> first;
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            // The run's first frame was covered by the check before the file was opened.
            if (i > run.first) throwIfStopped(stop);
            const DICOMFrame& frame = frames[i];
            // A file that no longer has the scanned size makes its frame on its own, as
            // the serial loop does, and then fails the check below.
            const bool fits = file.document().rows() == rows && file.document().columns() == columns;
            // The slice follows from the frame's position in the stack, not its index in the file:
            // at 512 × 512, stack position 3 starts at value 786432.
            DICOMImage image = file.imageInto(frame.index, fits ? values + sliceSize * i : nullptr);
            if (!matchesScan(image, file.document(), frame, columns, rows)) throw DICOMError(kChanged);
            if (image.components != 1) throw DICOMError(kColour);
            if (!first) first = std::move(image);
        }
        return first;
    };
    std::optional<DICOMImage> firstImage;
    const std::function<void(size_t, std::optional<DICOMImage>&)> keepFirst = [&](size_t r,
                                                                                  std::optional<DICOMImage>& image) {
        // Run 0 begins with frame 0, so this is the first frame's image, whichever run finishes
        // first.
        if (r == 0) firstImage = std::move(image);
    };
    const size_t threads = dicom_codec::concurrentOpens();
    inOrder(runs.size(), threads, 2 * threads, decodeRun, keepFirst);
    // Needs at least one run, hence at least one frame.
    return std::move(*firstImage);
}

/// The window of the finite value range; throws when there is no finite value.
DICOMWindow rangeWindow(const std::vector<float>& values) {
    // Starting from the opposite infinities lets the first finite value replace both ends.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    bool any = false;
    for (const float v : values) {
        if (!std::isfinite(v)) continue;
        any = true;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!any) throw DICOMError(kNoValues);
    // Taken to double first, because the difference of two extreme floats can overflow float.
    const double low = lo, high = hi;
    // The 1 counts the top value as a full step: −1000 … 3000 gives the centre 1000.5 and the
    // width 4001. A constant 40 gives 40.5 and the minimum width 2.
    return DICOMWindow{(high + low + 1) * 0.5, std::max(high - low + 1, 2.0), false, false};
}

}  // namespace

DICOMVolume::Decode DICOMVolume::defaultDecode() { return &DICOMDecoded::readFileOf; }

// Needs a non-empty list: front() and the division by the slice count below both rely on it.
DICOMVolume DICOMVolume::build(const std::vector<DICOMFrame>& frames, const Decode& decode, std::stop_token stop) {
    GeometryCheck check = geometryCheck(frames);

    const int columns = frames.front().document->columns();
    const int rows = frames.front().document->rows();
    const int64_t slices = static_cast<int64_t>(frames.size());
    // Dividing the limit avoids a triple product that could overflow. At 512 × 512 = 262144
    // pixels, 488 slices pass (limit 262295) and 489 fail (261758).
    if (int64_t{columns} * rows > kMaximumVoxels / slices) throw DICOMError(kTooLarge);

    DICOMVolume volume;
    volume.origin = check.first.origin;
    volume.xStep = check.first.column * check.first.columnSpacing;
    volume.yStep = check.first.row * check.first.rowSpacing;
    volume.zStep = check.step;
    const DICOMVector yz = volume.yStep.cross(volume.zStep);
    const double det = volume.xStep.dot(yz);
    // The determinant is the signed volume of one voxel cell. Near zero the three steps lie in one
    // plane and the divisions for the inverse below would blow up; a negative sign only means a
    // left-handed grid and is accepted.
    if (!std::isfinite(det) || !(std::abs(det) > 0.000001)) throw DICOMError(kDegenerate);

    // The bits of k pick the near or far end of x, y and z: k = 5 is the last column, first row,
    // last slice. The corners are the outermost lattice points, hence the counts less 1.
    for (int k = 0; k < 8; ++k) {
        volume.corners[k] = volume.origin + volume.xStep * ((k & 1) ? columns - 1 : 0) +
                            volume.yStep * ((k & 2) ? rows - 1 : 0) +
                            volume.zStep * ((k & 4) ? static_cast<double>(slices - 1) : 0);
        if (!std::isfinite(volume.corners[k].length())) throw DICOMError(kOutOfRange);
    }

    std::vector<float> values;
    // Reserving everything up front puts the memory in place for the page advice before the first
    // write, and keeps the appends below from moving it.
    values.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows) * static_cast<size_t>(slices));
    adviseHugePages(values.data(), values.capacity() * sizeof(float));  // reslices read across slices
    std::optional<DICOMImage> firstImage;
    if (isDefaultDecode(decode)) {
        // The codec's own decode: each frame is rescaled from the codec's buffer straight
        // into its place in the volume.
        values.resize(values.capacity());
        firstImage = decodeInto(frames, columns, rows, values.data(), stop);
    } else {
        std::optional<std::string> cachedURL;
        std::optional<DICOMDecoded> cached;
        for (const DICOMFrame& frame : frames) {
            throwIfStopped(stop);
            // An empty cachedURL differs from every URL, so the first frame always decodes.
            if (cachedURL != frame.document->url) {
                // Released before the next decode, so that two decoded files are not held here at
                // once.
                cached.reset();
                cachedURL.reset();
                cached = decode(*frame.document);
                cachedURL = frame.document->url;
            }
            DICOMImage image = cached->image(frame.index);
            // Must precede the append: a frame of another size would shift every slice after it.
            if (!matchesScan(image, *cached, frame, columns, rows)) throw DICOMError(kChanged);
            if (image.components != 1) throw DICOMError(kColour);
            values.insert(values.end(), image.values->begin(), image.values->end());
            if (!firstImage) {
                image.values.reset();  // only its metadata is needed
                firstImage = std::move(image);
            }
        }
    }

    volume.dimensions = {columns, rows, static_cast<int>(slices)};
    // Seeded from a corner rather than zero, which would pull the patient origin into the box.
    // Tilted axes can put an extreme at any corner, so all eight are compared.
    volume.minimum = volume.maximum = volume.corners.front();
    for (const DICOMVector& c : volume.corners) {
        volume.minimum = {std::min(volume.minimum.x, c.x), std::min(volume.minimum.y, c.y),
                          std::min(volume.minimum.z, c.z)};
        volume.maximum = {std::max(volume.maximum.x, c.x), std::max(volume.maximum.y, c.y),
                          std::max(volume.maximum.z, c.z)};
    }
    volume.units = firstImage->units;
    volume.monochrome1 = firstImage->monochrome1;
    volume.notes = std::move(check.notes);
    // The scan over all voxels runs only when the first frame brings no window. It has to happen
    // before the values are moved away below.
    volume.defaultWindow = firstImage->defaultWindow ? *firstImage->defaultWindow : rangeWindow(values);

    // Rows of the inverse matrix: each gives 1 with its own step and 0 with the other two, also
    // for tilted stacks. With perpendicular steps of 0.5, 0.5 and 2 mm, det is 0.5 and inverseX
    // has length 1 / 0.5 = 2. The cyclic order of the cross products fixes the signs.
    volume.inverseX = yz / det;
    volume.inverseY = volume.zStep.cross(volume.xStep) / det;
    volume.inverseZ = volume.xStep.cross(volume.yStep) / det;
    volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    return volume;
}

// NaN from the sampler stands for both a point outside the grid and missing data, so callers
// cannot tell the two apart.
std::optional<float> DICOMVolume::interpolate(DICOMVector voxel) const {
    const auto [columns, rows, slices] = dimensions;
    // An empty volume has no values; every point is outside its grid.
    const float* data = values ? values->data() : nullptr;
    const float result = trilinearSample(VoxelGrid{data, columns, rows, slices}, voxel);
    if (std::isnan(result)) return std::nullopt;
    return result;
}

// Limited while still a double, since converting an out-of-range double to int is undefined. With
// 40 slices, 39.4 gives 39, 57 gives 40 and −3 gives −1.
int DICOMVolume::nearestSlice(DICOMVector point) const {
    const double index = std::round(inverseZ.dot(point - origin));
    if (!(index >= -1)) return -1;  // NaN too
    return static_cast<int>(std::min(index, static_cast<double>(dimensions[2])));
}

// The smallest of the two pixel spacings and the perpendicular distance between slices. For a
// tilted stack that distance is shorter than zStep: a step of (0, 3, 4) against the normal (0, 0,
// 1) is 5 long but counts as 4.
double DICOMVolume::sliceStep() const {
    const DICOMVector normal = xStep.cross(yStep).unit();
    return std::min({xStep.length(), yStep.length(), std::abs(zStep.dot(normal))});
}

}  // namespace varnholt
