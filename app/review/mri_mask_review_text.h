#pragma once
// The texts of the label check that depend only on its inputs: the label's title, the
// metadata row and the slice and count read-outs.
#include <QString>

#include <cstdint>

namespace varnholt {

struct DICOMVolume;
struct DICOMWindow;
struct MRISegmentation;

/// The label's name in the mask, or "Метка " and its number when the mask names it not.
QString maskLabelTitle(const MRISegmentation& segmentation, std::uint8_t label);

/// "Воксель 0.500 × 0.500 × 3.000 мм": the column and row spacings and the distance
/// between slice planes (the slice step along the frame's normal).
QString voxelSizeText(const DICOMVolume& volume);

/// "Срезы → " and the patient direction in which the slice index grows.
QString sliceDirectionText(const DICOMVolume& volume);

/// "WL 300   WW 800", without decimals.
QString windowText(const DICOMWindow& window);

/// "MONOCHROME1" or "MONOCHROME2".
QString photometricText(const DICOMVolume& volume);

/// "Срез 3 из 20" for the slice index 2; "Срез — из 20" for an index outside the volume.
QString sliceText(int slice, int slices);

}  // namespace varnholt
