/*
 * Pure formatting helpers that turn a mask label, a volume's step vectors, a window or a slice
 * index into a display string, keeping no state between calls.
 */
#include "review/mri_mask_review_text.h"

#include <fmt/format.h>

#include <cmath>

#include "dicom/dicom_window.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_volume.h"

namespace varnholt {

QString maskLabelTitle(const MRISegmentation& segmentation, std::uint8_t label) {
    const auto name = segmentation.labels.find(label);
    // A label listed with an empty name is treated like an unlisted one, so the title is not
    // blank.
    if (name != segmentation.labels.end() && !name->second.empty()) return QString::fromStdString(name->second);
    return QStringLiteral("Метка %1").arg(label);
}

QString voxelSizeText(const DICOMVolume& volume) {
    // Projecting zStep on the unit normal drops its in-plane part: a step of 3 mm along the normal
    // and 1 mm within the plane reads 3.000, not its length 3.162.
    const DICOMVector normal = volume.xStep.cross(volume.yStep).unit();
    return QString::fromStdString(fmt::format("Воксель {:.3f} × {:.3f} × {:.3f} мм", volume.xStep.length(),
                                              volume.yStep.length(), std::abs(volume.zStep.dot(normal))));
}

QString sliceDirectionText(const DICOMVolume& volume) {
    return QStringLiteral("Срезы → ") + QString::fromStdString(volume.zStep.orientation());
}

QString windowText(const DICOMWindow& window) {
    return QString::fromStdString(fmt::format("WL {:.0f}   WW {:.0f}", window.center, window.width));
}

QString photometricText(const DICOMVolume& volume) {
    return volume.monochrome1 ? QStringLiteral("MONOCHROME1") : QStringLiteral("MONOCHROME2");
}

QString sliceText(int slice, int slices) {
    // With slices 0 every index fails here and the text reads "Срез — из 0".
    if (slice < 0 || slice >= slices) return QStringLiteral("Срез — из %1").arg(slices);
    return QStringLiteral("Срез %1 из %2").arg(static_cast<long long>(slice) + 1).arg(slices);
}

}  // namespace varnholt
