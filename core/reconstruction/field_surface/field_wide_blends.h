#pragma once
// Four-lane forms of the field grid's blends for processors with AVX2. Each lane does
// the IEEE operations of the scalar blend in the same order (products in double from
// float operands, one sum, rounded to float), so the results are the same bit for bit.
#include <cstddef>

namespace varnholt {

/// Whether the four-lane blends run on this processor.
bool fieldWideBlends();

/// The x-blends of `count` grid columns (a multiple of 4) on one voxel row: out[n] =
/// float(rest[n]·row[index[n]] + weight[n]·row[index[n] + 1]).
void fieldWideBlendAlongX(const float* row, const std::ptrdiff_t* index, const double* rest, const double* weight,
                          std::size_t count, float* out);

/// The same x-blends on two voxel rows, then blended between them: out[n] =
/// float(ry·xa[n] + wy·xb[n]) with xa and xb the rounded x-blends on rows a and b. With
/// aheadA, the first aheadFloats values from aheadA and from aheadB are read into the cache
/// on the way, a cache line of each per step.
void fieldWideBlendAlongXY(const float* a, const float* b, const std::ptrdiff_t* index, const double* rest,
                           const double* weight, double ry, double wy, std::size_t count, float* out,
                           const float* aheadA = nullptr, const float* aheadB = nullptr, std::size_t aheadFloats = 0);

/// out[n] = float(rest·lower[n] + weight·upper[n]) for `count` values (a multiple of 4).
void fieldWideBlend(const float* lower, const float* upper, double rest, double weight, std::size_t count, float* out);

}  // namespace varnholt
