#pragma once
// A fingerprint of a volume that recognises one particular series whatever files it
// came from: the SHA-256 of its shape, its geometry and every voxel value.
#include <stop_token>
#include <string>

#include "volume/dicom_volume.h"

namespace varnholt {

/// Lower-case hex SHA-256 of, in this order: the three dimensions as 32-bit unsigned
/// little-endian integers; origin, xStep, yStep, zStep (x, y, z each) as 64-bit
/// little-endian doubles; every value as a 32-bit little-endian float. Throws Cancelled
/// when stop is requested.
std::string volumeSignature(const DICOMVolume& volume, std::stop_token stop = {});

}  // namespace varnholt
