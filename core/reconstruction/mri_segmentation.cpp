#include "reconstruction/mri_segmentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "dicom/dicom_error.h"
#include "reconstruction/label_nifti.h"
#include "support/cancelled.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr int64_t kCancellationInterval = 16'384;  // voxels between two looks at the stop token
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

    void add(int64_t x, int64_t y, int64_t z) {
        ++count;
        sumX += x;
        sumY += y;
        sumZ += z;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        z0 = std::min(z0, z);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        z1 = std::max(z1, z);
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
        return stats;
    }
};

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

    std::array<LabelBounds, 256> bounds{};
    int64_t v = 0;
    for (int64_t z = 0; z < nz; ++z)
        for (int64_t y = 0; y < ny; ++y)
            for (int64_t x = 0; x < nx; ++x, ++v) {
                if (v % kCancellationInterval == 0) throwIfStopped(stop);
                const uint8_t label = mask[static_cast<size_t>(v)];
                if (label != 0) bounds[label].add(x, y, z);
            }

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

}  // namespace varnholt
