#include "volume/ray_march_floats.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "support/cancelled.h"
#include "volume/dicom_render.h"
#include "volume/ray_march_avx2.h"
#include "volume/ray_step_opacity.h"

namespace varnholt {

std::optional<RayFloatGrid> rayFloatGrid(const RayMarch& march, const DICOMWindow& window) {
    const DICOMVolume& volume = march.volume;
    const auto [columns, rows, slices] = volume.dimensions;
    const long long voxels = static_cast<long long>(columns) * rows * slices;
    static const bool fusedMultiplyAdd = __builtin_cpu_supports("fma");
    if (!rayMarchAvx2() || !fusedMultiplyAdd || window.sigmoid || voxels > INT_MAX) return std::nullopt;
    RayFloatGrid grid;
    grid.data = volume.values->data();
    const auto axis = [](int size, int stride, bool alwaysNeighbour) {
        return RayFloatAxis{size, stride, (alwaysNeighbour || size > 1) ? stride : 0, static_cast<float>(size - 1),
                            std::max(size - 2, 0)};
    };
    grid.x = axis(columns, 1, false);
    grid.y = axis(rows, columns, false);
    grid.z = axis(slices, columns * rows, true);
    const DICOMVector* inverse[3] = {&volume.inverseX, &volume.inverseY, &volume.inverseZ};
    for (int i = 0; i < 3; ++i) {
        grid.inverse[i][0] = static_cast<float>(inverse[i]->x);
        grid.inverse[i][1] = static_cast<float>(inverse[i]->y);
        grid.inverse[i][2] = static_cast<float>(inverse[i]->z);
    }
    // DICOMWindow::normalized for finite values.
    if (window.linearExact) {
        grid.scale = static_cast<float>(1 / window.width);
        grid.offset = static_cast<float>(0.5 - window.center / window.width);
    } else if (window.width <= 1) {
        grid.step = true;
        grid.offset = static_cast<float>(window.center - 0.5);
    } else {
        const DICOMLinearRamp ramp = *window.linearRamp();
        grid.scale = static_cast<float>(1 / ramp.span);
        grid.offset = static_cast<float>(0.5 - ramp.lower / ramp.span);
    }
    grid.threshold = static_cast<float>(march.threshold);
    grid.opacity = static_cast<float>(march.opacity);
    grid.lightFloorSquared = static_cast<float>(march.lightFloorSquared);
    grid.smoothSlices = march.camera.smoothSlices;
    grid.moderate = march.space.moderateVoxels();
    return grid;
}

// Everything below runs only where rayMarchAvx2() and FMA hold. Its functions have internal
// linkage, so that no AVX2 code stands in for a baseline definition elsewhere.
#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace {

constexpr int kLanes = 8;

using Doubles = double __attribute__((vector_size(32)));

[[gnu::always_inline]] inline RayFloats splat(float v) { return RayFloats{} + v; }
[[gnu::always_inline]] inline RayInts splat(int v) { return RayInts{} + v; }

[[gnu::always_inline]] inline RayInts finite(RayFloats v) {
    RayInts bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7fffffff) < 0x7f800000;
}

/// finite(v) for the blends and slopes of voxels of this range: always true for moderate
/// ones (RayFloatGrid::moderate), of which none overflows.
template <VoxelRange range>
[[gnu::always_inline]] inline RayInts finiteIn(RayFloats v) {
    if constexpr (range == VoxelRange::moderate) return splat(-1);
    return finite(v);
}

/// A fraction along an axis, with rayBlend's snap to the lattice points within 1e-7.
struct Fraction {
    RayFloats t;
    RayInts atLower, atUpper;
};

[[gnu::always_inline]] inline Fraction fraction(RayFloats t) { return {t, t <= 0.0000001f, t >= 0.9999999f}; }

/// rayBlend on the lanes: an end where the fraction snaps to it, else the mix, in one
/// fused multiply-add. A missing voxel at the other end is not read into the value.
/// Moderate voxels are only mixed: there is no missing one, and so near a lattice point
/// the mix differs from the end by less than the rounding of the lanes' positions.
template <VoxelRange range>
[[gnu::always_inline]] inline RayFloats blend(RayFloats a, RayFloats b, const Fraction& f) {
    const RayFloats mixed = reinterpret_cast<RayFloats>(_mm256_fmadd_ps(
        reinterpret_cast<__m256>(f.t), reinterpret_cast<__m256>(b - a), reinterpret_cast<__m256>(a)));
    if constexpr (range == VoxelRange::moderate) return mixed;
    return f.atLower ? a : f.atUpper ? b : mixed;
}
[[gnu::always_inline]] inline RayFloats lesser(RayFloats a, RayFloats b) { return a < b ? a : b; }
[[gnu::always_inline]] inline RayFloats greater(RayFloats a, RayFloats b) { return a > b ? a : b; }
[[gnu::always_inline]] inline RayFloats magnitude(RayFloats v) {
    RayInts bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

/// The lanes' cells along one axis, the coordinates clamped into the grid (NaN to 0).
struct LaneAxis {
    RayInts offset;    // lower × stride
    RayInts before;    // lattice point lower − 1 exists
    RayInts after;     // lattice point lower + 2 exists
    RayInts minus;     // from lower to lower − 1, or 0 where it does not exist
    RayInts up;        // from lower to lower + 1
    RayInts plus;      // from lower to lower + 2, or to lower + 1 where it does not exist
    Fraction fraction;
};

[[gnu::always_inline]] inline LaneAxis laneAxis(RayFloats coordinate, const RayFloatAxis& grid) {
    RayFloats clamped = coordinate > 0 ? coordinate : RayFloats{};
    clamped = clamped < grid.last ? clamped : splat(grid.last);
    RayInts lower = __builtin_convertvector(clamped, RayInts);
    lower = lower < grid.lastLower ? lower : splat(grid.lastLower);
    LaneAxis axis;
    axis.offset = lower * grid.stride;
    axis.before = lower >= 1;
    axis.after = lower + 2 < grid.size;
    axis.minus = axis.before ? splat(-grid.stride) : RayInts{};
    axis.up = splat(grid.up);
    axis.plus = axis.after ? splat(2 * grid.stride) : axis.up;
    axis.fraction = fraction(clamped - __builtin_convertvector(lower, RayFloats));
    return axis;
}

/// Four values of a lattice line at lower − 1 … lower + 2.
struct Line {
    RayFloats at[4];
};

/// ray_sampler.h's latticeSlope on the lanes.
template <VoxelRange range>
[[gnu::always_inline]] inline RayFloats latticeSlope(const Line& line, const LaneAxis& axis) {
    const RayFloats before = line.at[0], a = line.at[1], b = line.at[2], after = line.at[3];
    const RayFloats step = b - a;
    const RayFloats atLower = (axis.before & finiteIn<range>(before)) ? (b - before) * 0.5f : step;
    const RayFloats atUpper = (axis.after & finiteIn<range>(after)) ? (after - a) * 0.5f : step;
    return (finiteIn<range>(a) & finiteIn<range>(b)) ? blend<range>(atLower, atUpper, axis.fraction) : RayFloats{};
}

template <VoxelRange range>
[[gnu::always_inline]] inline RayFloats hermiteSlope(RayFloats step, RayFloats outer) {
    const RayFloats product = step * outer;
    const RayFloats harmonic = product > 0 ? 2.0f * product / (step + outer) : RayFloats{};
    return finiteIn<range>(outer) ? harmonic : step;
}

/// Samples of the lanes: windowed value, patient-space gradient, and which are taken.
struct LaneSamples {
    RayFloats value;
    RayFloats gradient[3];
    RayInts taken;
};

/// The 32 voxels around each lane's cell that a sample reads: the cell's own eight,
/// and beyond each face of the cell the four voxels of the lattice line through it.
struct CellVoxels {
    RayFloats cell[2][2][2];    // [x][y][z], lower and lower + 1 along each axis
    RayFloats beforeX[2][2];    // [y][z] at column lower − 1
    RayFloats afterX[2][2];     // [y][z] at column lower + 2
    RayFloats beforeY[2][2];    // [x][z] at row lower − 1
    RayFloats afterY[2][2];     // [x][z] at row lower + 2
    RayFloats beforeZ[2][2];    // [x][y] at slice lower − 1
    RayFloats afterZ[2][2];     // [x][y] at slice lower + 2
};

/// The voxels one lane at a time; works at the grid's faces, where an outer lattice
/// point missing along an axis is read at the cell (and not used).
[[gnu::always_inline]] inline CellVoxels gatherVoxels(const RayFloatGrid& grid, RayInts corner, const LaneAxis& ax,
                                                      const LaneAxis& ay, const LaneAxis& az) {
    const auto at = [&](RayInts offset) {
        return reinterpret_cast<RayFloats>(
            _mm256_i32gather_ps(grid.data, reinterpret_cast<__m256i>(corner + offset), sizeof(float)));
    };
    const RayInts dx[2] = {RayInts{}, ax.up}, dy[2] = {RayInts{}, ay.up}, dz[2] = {RayInts{}, az.up};
    CellVoxels v;
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i)
#pragma GCC unroll 2
        for (int j = 0; j < 2; ++j) {
#pragma GCC unroll 2
            for (int k = 0; k < 2; ++k) v.cell[i][j][k] = at(dx[i] + dy[j] + dz[k]);
            v.beforeX[i][j] = at(ax.minus + dy[i] + dz[j]);
            v.afterX[i][j] = at(ax.plus + dy[i] + dz[j]);
            v.beforeY[i][j] = at(dx[i] + ay.minus + dz[j]);
            v.afterY[i][j] = at(dx[i] + ay.plus + dz[j]);
            v.beforeZ[i][j] = at(dx[i] + dy[j] + az.minus);
            v.afterZ[i][j] = at(dx[i] + dy[j] + az.plus);
        }
    return v;
}

/// Element e of each of eight rows of four floats, row j for lane j.
struct Transposed {
    RayFloats element[4];
};

[[gnu::always_inline]] inline Transposed transposeFours(const float* const (&rows)[kLanes]) {
    __m256 t[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) t[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(rows[j])),
                                                           _mm_loadu_ps(rows[j + 4]), 1);
    const __m256 u0 = _mm256_unpacklo_ps(t[0], t[1]), u1 = _mm256_unpackhi_ps(t[0], t[1]);
    const __m256 u2 = _mm256_unpacklo_ps(t[2], t[3]), u3 = _mm256_unpackhi_ps(t[2], t[3]);
    return {{reinterpret_cast<RayFloats>(_mm256_shuffle_ps(u0, u2, 0x44)),
             reinterpret_cast<RayFloats>(_mm256_shuffle_ps(u0, u2, 0xee)),
             reinterpret_cast<RayFloats>(_mm256_shuffle_ps(u1, u3, 0x44)),
             reinterpret_cast<RayFloats>(_mm256_shuffle_ps(u1, u3, 0xee))}};
}

/// Elements 0 and 1 of each of eight pairs of floats, pair j for lane j.
[[gnu::always_inline]] inline void transposePairs(const float* const (&pairs)[kLanes], RayFloats& first,
                                                  RayFloats& second) {
    const auto two = [&](int j) {
        return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(pairs[j])),
                                          reinterpret_cast<const double*>(pairs[j + 1])));
    };
    const __m256 low = _mm256_insertf128_ps(_mm256_castps128_ps256(two(0)), two(4), 1);
    const __m256 high = _mm256_insertf128_ps(_mm256_castps128_ps256(two(2)), two(6), 1);
    first = reinterpret_cast<RayFloats>(_mm256_shuffle_ps(low, high, 0x88));
    second = reinterpret_cast<RayFloats>(_mm256_shuffle_ps(low, high, 0xdd));
}

/// gatherVoxels's voxels for lanes whose cells all lie away from the grid's faces, read
/// as rows of the grid: four floats x − 1 … x + 2 where the lines along x need them, else
/// the pair x, x + 1, then turned into lanes.
[[gnu::always_inline]] inline CellVoxels loadVoxels(const RayFloatGrid& grid, RayInts corner) {
    std::int32_t corners[kLanes];
    std::memcpy(corners, &corner, sizeof corners);
    const auto rows = [&](int dy, int dz, int dx, const float* (&out)[kLanes]) {
        const std::ptrdiff_t offset = std::ptrdiff_t{dy} * grid.y.stride + std::ptrdiff_t{dz} * grid.z.stride + dx;
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j) out[j] = grid.data + corners[j] + offset;
    };
    CellVoxels v;
    const float* p[kLanes];
#pragma GCC unroll 2
    for (int j = 0; j < 2; ++j)
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            rows(j, k, -1, p);
            const Transposed line = transposeFours(p);
            v.beforeX[j][k] = line.element[0];
            v.cell[0][j][k] = line.element[1];
            v.cell[1][j][k] = line.element[2];
            v.afterX[j][k] = line.element[3];
            rows(j, k == 0 ? -1 : 2, 0, p);
            transposePairs(p, (k == 0 ? v.beforeZ : v.afterZ)[0][j], (k == 0 ? v.beforeZ : v.afterZ)[1][j]);
            rows(j == 0 ? -1 : 2, k, 0, p);
            transposePairs(p, (j == 0 ? v.beforeY : v.afterY)[0][k], (j == 0 ? v.beforeY : v.afterY)[1][k]);
        }
    return v;
}

/// RaySampler::sample on eight lanes: the same lattice points, blends and slopes, in
/// single precision.
template <VoxelRange range>
[[gnu::always_inline]] inline LaneSamples sampleLanes(const RayFloatGrid& grid, const RayFloats (&voxel)[3]) {
    const LaneAxis ax = laneAxis(voxel[0], grid.x), ay = laneAxis(voxel[1], grid.y), az = laneAxis(voxel[2], grid.z);
    const RayInts corner = ax.offset + ay.offset + az.offset;
    const RayInts inside = ax.before & ax.after & ay.before & ay.after & az.before & az.after;
    const CellVoxels v = _mm256_movemask_ps(reinterpret_cast<__m256>(inside)) == 0xff
                             ? loadVoxels(grid, corner)
                             : gatherVoxels(grid, corner, ax, ay, az);
    const auto& c = v.cell;

    // Slice planes lower − 1 … lower + 2, each blended along x, then y.
    const auto plane = [&](const RayFloats (&q)[2][2]) {
        return blend<range>(blend<range>(q[0][0], q[1][0], ax.fraction), blend<range>(q[0][1], q[1][1], ax.fraction),
                            ay.fraction);
    };
    const RayFloats lowerSlice[2][2] = {{c[0][0][0], c[0][1][0]}, {c[1][0][0], c[1][1][0]}};
    const RayFloats upperSlice[2][2] = {{c[0][0][1], c[0][1][1]}, {c[1][0][1], c[1][1][1]}};
    const Line planes{{plane(v.beforeZ), plane(lowerSlice), plane(upperSlice), plane(v.afterZ)}};
    // Lines along x at columns lower − 1 … lower + 2, each blended along y, then z; and
    // along y at rows lower − 1 … lower + 2, each blended along x, then z.
    const auto across = [&](const RayFloats (&q)[2][2], const Fraction& first) {
        return blend<range>(blend<range>(q[0][0], q[1][0], first), blend<range>(q[0][1], q[1][1], first), az.fraction);
    };
    const Line alongX{{across(v.beforeX, ay.fraction), across(c[0], ay.fraction), across(c[1], ay.fraction),
                       across(v.afterX, ay.fraction)}};
    const RayFloats row0[2][2] = {{c[0][0][0], c[0][0][1]}, {c[1][0][0], c[1][0][1]}};
    const RayFloats row1[2][2] = {{c[0][1][0], c[0][1][1]}, {c[1][1][0], c[1][1][1]}};
    const Line alongY{{across(v.beforeY, ax.fraction), across(row0, ax.fraction), across(row1, ax.fraction),
                       across(v.afterY, ax.fraction)}};

    const RayFloats lowerPlane = planes.at[1], upperPlane = planes.at[2];
    const RayFloats step = upperPlane - lowerPlane;
    RayFloats value = blend<range>(lowerPlane, upperPlane, az.fraction);
    RayInts valid = finite(value);
    RayFloats gz;
    if (grid.smoothSlices) {
        const RayInts cubic = finiteIn<range>(lowerPlane) & finiteIn<range>(upperPlane) & (lowerPlane != upperPlane);
        const RayFloats before = az.before ? lowerPlane - planes.at[0] : step;
        const RayFloats after = az.after ? planes.at[3] - upperPlane : step;
        const RayFloats m0 = hermiteSlope<range>(step, before), m1 = hermiteSlope<range>(step, after);
        const RayFloats t = az.fraction.t;
        const RayFloats p = 3.0f * step - 2.0f * m0 - m1;
        const RayFloats q = m0 + m1 - 2.0f * step;
        const RayFloats curve = lowerPlane + t * (m0 + t * (p + t * q));
        const RayFloats smooth =
            greater(lesser(curve, greater(lowerPlane, upperPlane)), lesser(lowerPlane, upperPlane));
        value = cubic ? smooth : value;
        gz = cubic ? m0 + t * (2.0f * p + 3.0f * t * q) : RayFloats{};
    } else {
        gz = latticeSlope<range>(planes, az);
    }

    RayFloats windowed;
    if (grid.step) {
        windowed = value > grid.offset ? splat(1.0f) : RayFloats{};
    } else {
        windowed = value * grid.scale + grid.offset;
        windowed = lesser(greater(windowed, RayFloats{}), splat(1.0f));
    }
    windowed = finite(value) ? windowed : RayFloats{};
    valid &= windowed > grid.threshold;

    const RayFloats gx = latticeSlope<range>(alongX, ax), gy = latticeSlope<range>(alongY, ay);
    LaneSamples result;
    result.value = windowed;
    #pragma GCC unroll 8
    for (int axis = 0; axis < 3; ++axis)
        result.gradient[axis] = grid.inverse[0][axis] * gx + grid.inverse[1][axis] * gy + grid.inverse[2][axis] * gz;
    result.taken = valid;
    return result;
}

// Unit vector of (−2, −3, 5): the fixed light.
constexpr float kLight[3] = {-0.3244428422615251f, -0.48666426339228763f, 0.8111071056538127f};

/// What each lane adds to the ray: its colour times opacity, and its transparency.
struct LaneShares {
    RayFloats colour;
    RayFloats transparency;
};

[[gnu::always_inline]] inline LaneShares shares(const RayFloatGrid& grid, const LaneSamples& s, float dt) {
    RayFloats g[3] = {s.gradient[0], s.gradient[1], s.gradient[2]};
    RayFloats squared = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    // A gradient near the float limit is scaled down first; the light floor is lost beside it.
    const RayInts huge = !(squared < __builtin_inff());
    const RayFloats scale = huge ? splat(0x1p-64f) : splat(1.0f);
    for (RayFloats& component : g) component *= scale;
    squared = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    const RayFloats root = reinterpret_cast<RayFloats>(
        _mm256_sqrt_ps(reinterpret_cast<__m256>((huge ? RayFloats{} : splat(grid.lightFloorSquared)) + squared)));
    const RayFloats lit = magnitude(g[0] * kLight[0] + g[1] * kLight[1] + g[2] * kLight[2]) / root;
    const RayFloats shade = root == 0 ? splat(0.45f) : 0.45f + 0.55f * lesser(lit, splat(1.0f));
    const RayFloats a = (s.value - grid.threshold) / (1.0f - grid.threshold);
    const RayFloats perMillimetre = grid.opacity * a * a * (3.0f - 2.0f * a);
    const RayStepOpacity opacity = rayStepOpacity(s.taken ? perMillimetre : RayFloats{}, dt);
    return {s.taken ? shade * s.value * opacity.opacity : RayFloats{}, opacity.transparency};
}

/// How far ahead of a turn's first lane a ray fetches the voxels: three turns of eight
/// lanes, so that the rows arrive while the turns before them are computed.
constexpr int kPrefetchSamples = 3 * kLanes - 1;

/// Starts fetching the 4 × 4 rows around the cell of a sample at these voxel coordinates
/// (finite), both ends of each row's four voxels: a ray moving along x enters a new cache
/// line at either end. Only away from the grid's faces; reads nothing itself.
[[gnu::always_inline]] inline void prefetchNeighbourhood(const RayFloatGrid& grid, DICOMVector voxel) {
    const auto lower = [](double coordinate, const RayFloatAxis& axis) {
        return std::min(axis.lastLower, static_cast<int>(std::clamp(coordinate, 0.0, double(axis.last))));
    };
    const int x = lower(voxel.x, grid.x), y = lower(voxel.y, grid.y), z = lower(voxel.z, grid.z);
    if (x < 1 || y < 1 || z < 1 || x + 2 >= grid.x.size || y + 2 >= grid.y.size || z + 2 >= grid.z.size) return;
    const float* const first = grid.data + std::ptrdiff_t{z - 1} * grid.z.stride +
                               std::ptrdiff_t{y - 1} * grid.y.stride + (x - 1);
#pragma GCC unroll 4
    for (int plane = 0; plane < 4; ++plane)
#pragma GCC unroll 4
        for (int row = 0; row < 4; ++row) {
            const float* const q = first + std::ptrdiff_t{plane} * grid.z.stride + std::ptrdiff_t{row} * grid.y.stride;
            __builtin_prefetch(q);
            __builtin_prefetch(q + 3);
        }
}

/// ray_march_detail::castRay with the samples of each run through a brick that is not
/// empty taken eight at a time. Each turn of eight lanes fetches the neighbourhood of one
/// sample kPrefetchSamples ahead: a fetch per turn rather than per sample keeps the
/// address arithmetic small beside the lanes' work, and the rows a ray reaches as it
/// moves along y or z, which the processor's own prefetching does not foresee, are there
/// when the lanes read them.
template <VoxelRange range>
[[gnu::always_inline]] inline float castRay(const RayMarch& march, const RayFloatGrid& grid, DICOMVector base) {
    using namespace ray_march_detail;
    const RayEmptySpace& space = march.space;
    const std::optional<RaySamples> ray = raySamples(march, base);
    if (!ray) return 0;
    const int count = ray->count;
    const double dt = ray->dt;
    const Doubles laneSteps[2] = {Doubles{0.5, 1.5, 2.5, 3.5}, Doubles{4.5, 5.5, 6.5, 7.5}};
    const double origin[3] = {base.x, base.y, base.z};
    const double direction[3] = {ray->perMillimetre.x, ray->perMillimetre.y, ray->perMillimetre.z};
    const RayEmptySpace::Exits exits(ray->perSample);

    double transmittance = 1;
    double accumulated = 0;
    int fullUntil = -1;
    for (int k = 0; k < count;) {
        if (k > fullUntil) {
            const DICOMVector voxel = ray->position(k);
            const RayEmptySpace::Brick brick = space.brick(voxel);
            const double ahead = exits.samplesWithin(brick, voxel);
            if (space.empty(brick)) {
                k = lastOfEmptySpace(space, *ray, exits, k, brick, voxel, ahead) + 1;
                continue;
            }
            fullUntil = lastOfFullSpace(space, *ray, exits, k, brick, voxel, ahead);
        }
        // Runs through the following bricks that are not empty fill the lanes; an empty
        // one is left to the next turn of the loop, which passes over it.
        while (fullUntil - k + 1 < kLanes && fullUntil + 1 < count) {
            const DICOMVector voxel = ray->position(fullUntil + 1);
            const RayEmptySpace::Brick brick = space.brick(voxel);
            if (space.empty(brick)) break;
            fullUntil =
                lastOfFullSpace(space, *ray, exits, fullUntil + 1, brick, voxel, exits.samplesWithin(brick, voxel));
        }
        const int lanes = std::min(kLanes, fullUntil - k + 1);
        prefetchNeighbourhood(grid, ray->position(std::min(k + kPrefetchSamples, count - 1)));

        // The lanes' positions as position(k + j) computes them, then rounded to floats.
        RayFloats voxel[3];
        for (int axis = 0; axis < 3; ++axis) {
            float coordinates[kLanes];
            for (int half = 0; half < 2; ++half) {
                const Doubles t = ray->entry + dt * (laneSteps[half] + k);
                const Doubles c = origin[axis] + direction[axis] * t;
                const __m128 narrowed = _mm256_cvtpd_ps(reinterpret_cast<__m256d>(c));
                std::memcpy(coordinates + 4 * half, &narrowed, sizeof narrowed);
            }
            std::memcpy(&voxel[axis], coordinates, sizeof coordinates);
        }
        const LaneShares lane = shares(grid, sampleLanes<range>(grid, voxel), static_cast<float>(dt));
        float colour[kLanes], transparency[kLanes];
        std::memcpy(colour, &lane.colour, sizeof colour);
        std::memcpy(transparency, &lane.transparency, sizeof transparency);
        for (int j = 0; j < lanes; ++j) {
            accumulated += colour[j] * transmittance;
            transmittance *= transparency[j];
            if (transmittance < 0.001) return static_cast<float>(std::clamp(accumulated * 255, 0.0, 255.0));
        }
        k += lanes;
    }
    return static_cast<float>(std::clamp(accumulated * 255, 0.0, 255.0));
}

template <VoxelRange range>
void castRayRow(const RayMarch& march, const RayFloatGrid& grid, int i, float* out, const std::stop_token& stop) {
    const RayCamera& view = march.camera;
    const DICOMVector rowBase = view.perRow * (i - view.imageCentre);
    for (int j = 0; j < view.resolution; ++j) {
        if (j % 16 == 0) throwIfStopped(stop);
        const DICOMVector base = view.centre + view.perColumn * (j - view.imageCentre) + rowBase;
        const float pixel = castRay<range>(march, grid, base);
        out[3 * j] = out[3 * j + 1] = out[3 * j + 2] = pixel;
    }
}

}  // namespace

void castRayRowInFloats(const RayMarch& march, const RayFloatGrid& grid, int i, float* out,
                        const std::stop_token& stop) {
    if (grid.moderate)
        castRayRow<VoxelRange::moderate>(march, grid, i, out, stop);
    else
        castRayRow<VoxelRange::any>(march, grid, i, out, stop);
}

#pragma GCC pop_options

}  // namespace varnholt
