#include "reconstruction/mri_segmentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "dicom/dicom_error.h"
#include "reconstruction/label_nifti.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr int64_t kPartVoxels = int64_t{1} << 20;  // voxels in one part of the statistics pass
constexpr std::string_view kNameBlanks = " \t\n\r\v\f";

constexpr const char* kWrongCount = "Число вокселей маски не совпадает с серией DICOM.";
constexpr const char* kOnlyBackground = "В маске только фон. Ожидаются метки 1…255.";
constexpr const char* kBadBounds = "Некорректные границы метки.";
constexpr const char* kBadCenter = "Некорректный центр метки.";

/// The voxels of one label value: how many, their index box and index sums.
struct LabelBounds {
    int64_t count = 0;
    int64_t x0 = std::numeric_limits<int64_t>::max(), y0 = std::numeric_limits<int64_t>::max(),
            z0 = std::numeric_limits<int64_t>::max();
    int64_t x1 = 0, y1 = 0, z1 = 0;
    int64_t sumX = 0, sumY = 0, sumZ = 0;

    /// The voxels first … last of row y on slice z, as many adds of one voxel would.
    void addRun(int64_t first, int64_t last, int64_t y, int64_t z) {
        const int64_t n = last - first + 1;
        count += n;
        sumX += (first + last) * n / 2;
        sumY += y * n;
        sumZ += z * n;
        x0 = std::min(x0, first);
        y0 = std::min(y0, y);
        z0 = std::min(z0, z);
        x1 = std::max(x1, last);
        y1 = std::max(y1, y);
        z1 = std::max(z1, z);
    }

    /// Adds the voxels of other bounds.
    void join(const LabelBounds& other) {
        count += other.count;
        sumX += other.sumX;
        sumY += other.sumY;
        sumZ += other.sumZ;
        x0 = std::min(x0, other.x0);
        y0 = std::min(y0, other.y0);
        z0 = std::min(z0, other.z0);
        x1 = std::max(x1, other.x1);
        y1 = std::max(y1, other.y1);
        z1 = std::max(z1, other.z1);
    }

    MRISegmentation::Stats stats(const DICOMVolume& volume) const {
        const double mx = static_cast<double>(sumX) / static_cast<double>(count);
        const double my = static_cast<double>(sumY) / static_cast<double>(count);
        const double mz = static_cast<double>(sumZ) / static_cast<double>(count);
        const auto patientOffset = [&](double dx, double dy, double dz) {
            return volume.xStep * dx + volume.yStep * dy + volume.zStep * dz;
        };
        MRISegmentation::Stats stats;
        for (int corner = 0; corner < 8; ++corner) {
            const double cx = (corner & 1 ? x1 + 0.5 : x0 - 0.5) - mx;
            const double cy = (corner & 2 ? y1 + 0.5 : y0 - 0.5) - my;
            const double cz = (corner & 4 ? z1 + 0.5 : z0 - 0.5) - mz;
            const double distance = patientOffset(cx, cy, cz).length();
            if (!std::isfinite(distance)) throw DICOMError(kBadBounds);
            stats.radiusMM = std::max(stats.radiusMM, distance);
        }
        stats.center = volume.origin + patientOffset(mx, my, mz);
        if (!stats.center.isFinite()) throw DICOMError(kBadCenter);
        const auto [nx, ny, nz] = volume.dimensions;
        stats.voxelCount = count;
        stats.touchesBoundary = x0 == 0 || y0 == 0 || z0 == 0 || x1 == nx - 1 || y1 == ny - 1 || z1 == nz - 1;
        stats.firstSlice = static_cast<int>(z0);
        stats.lastSlice = static_cast<int>(z1);
        stats.box = MRISegmentation::VoxelBox{{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(z0)},
                                              {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(z1)}};
        return stats;
    }
};

/// Eight bytes of a row as one word.
uint64_t wordAt(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

/// Adds the label voxels of row y on slice z to their labels' bounds, a run of one label
/// at a time. A mask is mostly background and its labels come in long runs, so both are
/// passed over a word at a time.
void addRow(const uint8_t* row, int64_t columns, int64_t y, int64_t z, std::array<LabelBounds, 256>& bounds) {
    int64_t x = 0;
    while (x < columns) {
        while (x + 32 <= columns &&
               (wordAt(row + x) | wordAt(row + x + 8) | wordAt(row + x + 16) | wordAt(row + x + 24)) == 0)
            x += 32;
        while (x < columns && row[x] == 0) ++x;
        if (x == columns) return;
        const uint8_t label = row[x];
        const int64_t first = x;
        const uint64_t repeated = label * 0x0101010101010101ull;
        while (x + 8 <= columns && wordAt(row + x) == repeated) x += 8;
        while (x < columns && row[x] == label) ++x;
        bounds[label].addRun(first, x - 1, y, z);
    }
}

std::string trimmedName(std::string_view name) {
    const auto first = name.find_first_not_of(kNameBlanks);
    if (first == std::string_view::npos) return {};
    return std::string(name.substr(first, name.find_last_not_of(kNameBlanks) - first + 1));
}

}  // namespace

MRISegmentation MRISegmentation::fromMask(std::vector<uint8_t> mask, const std::map<uint8_t, std::string>& names,
                                          const DICOMVolume& volume, std::stop_token stop) {
    const auto [nx, ny, nz] = volume.dimensions;
    if (nx < 0 || ny < 0 || nz < 0 ||
        mask.size() != static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz))
        throw DICOMError(kWrongCount);

    // The rows of voxels are shared out among the row pool's threads in parts of
    // consecutive rows, each part with bounds of its own: integer counts, sums, minima and
    // maxima come out the same whatever the order in which the parts are joined.
    const int64_t rows = int64_t{ny} * nz;
    const int64_t parts = std::min(rows, (static_cast<int64_t>(mask.size()) + kPartVoxels - 1) / kPartVoxels);
    std::vector<std::array<LabelBounds, 256>> partBounds(static_cast<size_t>(parts));
    parallelRows(static_cast<int>(parts), stop, [&](int part) {
        std::array<LabelBounds, 256>& bounds = partBounds[static_cast<size_t>(part)];
        for (int64_t row = rows * part / parts; row < rows * (part + 1) / parts; ++row) {
            throwIfStopped(stop);
            addRow(mask.data() + row * nx, nx, row % ny, row / ny, bounds);
        }
    });
    std::array<LabelBounds, 256> bounds{};
    for (const auto& part : partBounds)
        for (size_t label = 0; label < bounds.size(); ++label) bounds[label].join(part[label]);

    MRISegmentation segmentation;
    for (int label = 1; label <= 255; ++label) {
        if (bounds[label].count < 1) continue;
        const auto key = static_cast<uint8_t>(label);
        segmentation.stats[key] = bounds[label].stats(volume);
        const auto named = names.find(key);
        std::string name = named == names.end() ? std::string() : trimmedName(named->second);
        segmentation.labels[key] = name.empty() ? "Метка " + std::to_string(label) : std::move(name);
    }
    if (segmentation.stats.empty()) throw DICOMError(kOnlyBackground);
    segmentation.mask = std::make_shared<const std::vector<uint8_t>>(std::move(mask));
    return segmentation;
}

MRISegmentation MRISegmentation::fromNIfTI(std::span<const uint8_t> file, const DICOMVolume& volume,
                                           std::stop_token stop) {
    return fromMask(decodeLabelNIfTI(file, volume, stop), {}, volume, stop);
}

MRISegmentation MRISegmentation::fromNIfTI(std::span<const uint8_t> head, std::vector<uint8_t>&& rest,
                                           const DICOMVolume& volume, std::stop_token stop) {
    return fromMask(decodeLabelNIfTI(head, std::move(rest), volume, stop), {}, volume, stop);
}

}  // namespace varnholt
