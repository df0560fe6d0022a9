#include "nifti/nifti_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nifti/nifti_header.h"
#include "nifti/nifti_quaternion.h"
#include "nifti/volume_error.h"

namespace varnholt {

namespace {

namespace field = nifti_field;

constexpr size_t kMinimumFileSize = 352;
constexpr int kMaximumAxisSize = 2048;
constexpr int64_t kMaximumVoxels = 64'000'000;
constexpr float kMaximumSpacing = 100;
constexpr double kMaximumQuaternionLength = 1.00001;
constexpr double kDegenerateDeterminant = 0.000001;
constexpr int kMillimetres = 2;

constexpr const char* kTooShort = "Файл слишком короткий для NIfTI-1 .nii";
constexpr const char* kNotNifti1 =
    "Поддерживается только несжатый NIfTI-1 (.nii). .nii.gz распакуйте локальным конвертером.";
constexpr const char* kNotSingleFile = "Требуется однокомпонентный файл n+1, не hdr/img";
constexpr const char* kNotThreeDimensional = "Нужен трёхмерный объём";
constexpr const char* kFourDimensional = "4D/динамические объёмы пока не поддерживаются";
constexpr const char* kBadSize = "Недопустимый размер объёма";
constexpr const char* kTooManyVoxels = "Объём превышает лимит 64 млн вокселей; подготовьте локальную уменьшенную копию";
constexpr const char* kBadDatatype = "Тип вокселя не поддерживается (нужен uint8/int16/uint16/int32/float32)";
constexpr const char* kBadBitpix = "Заголовок bitpix не соответствует datatype";
constexpr const char* kBadOffset = "Недопустимое смещение данных";
constexpr const char* kTruncated = "Данные вокселей обрезаны";
constexpr const char* kNotMillimetres = "Нужен объём с пространственными единицами в миллиметрах";
constexpr const char* kBadSpacing = "Неверные физические размеры вокселя";
constexpr const char* kBadScaling = "Некорректное масштабирование интенсивностей";
constexpr const char* kBadSform = "Некорректная sform-матрица";
constexpr const char* kDegenerateSform = "Вырожденная sform-матрица";
constexpr const char* kBadQuaternion = "Некорректный qform-кватернион";
constexpr const char* kBadQform = "Некорректная qform-матрица";

enum class Datatype : uint16_t { uint8 = 2, int16 = 4, int32 = 8, float32 = 16, uint16 = 512 };

/// Bytes per voxel of a readable datatype; nothing for any other.
std::optional<int> bytesPerVoxel(uint16_t datatype) {
    switch (static_cast<Datatype>(datatype)) {
        case Datatype::uint8:
            return 1;
        case Datatype::int16:
        case Datatype::uint16:
            return 2;
        case Datatype::int32:
        case Datatype::float32:
            return 4;
    }
    return std::nullopt;
}

using Affine = std::array<float, 16>;

Affine sformAffine(const NiftiHeader& header) {
    Affine affine{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            const float value = header.srow(row, column);
            if (!std::isfinite(value)) throw VolumeError(kBadSform);
            affine[4 * row + column] = value;
        }
    affine[15] = 1;
    const auto m = [&](int row, int column) { return static_cast<double>(affine[4 * row + column]); };
    const double determinant = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                               m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                               m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    if (!(std::abs(determinant) > kDegenerateDeterminant)) throw VolumeError(kDegenerateSform);
    return affine;
}

Affine qformAffine(const NiftiHeader& header, const std::array<float, 3>& spacing) {
    const double b = header.quatern(0), c = header.quatern(1), d = header.quatern(2);
    const double s = b * b + c * c + d * d;
    if (!std::isfinite(s) || s > kMaximumQuaternionLength) throw VolumeError(kBadQuaternion);
    const NiftiRotation rotation = niftiQuaternionRotation(std::sqrt(std::max(1 - s, 0.0)), b, c, d);
    const double qfac = header.pixdim(0) < 0 ? -1 : 1;
    const std::array<double, 3> scale{spacing[0], spacing[1], qfac * spacing[2]};
    Affine affine{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            affine[4 * row + column] = static_cast<float>(rotation[row][column] * scale[column]);
        affine[4 * row + 3] = header.qoffset(row);
    }
    affine[15] = 1;
    if (!std::all_of(affine.begin(), affine.end(), [](float v) { return std::isfinite(v); }))
        throw VolumeError(kBadQform);
    return affine;
}

/// Scales every stored value (value = intercept + slope × raw in float; a value that is
/// not finite becomes 0) into out and returns the range.
template <typename Raw, bool BigEndian>
NiftiVolume::Range decodeVoxels(const uint8_t* at, float slope, float intercept, std::vector<float>& out) {
    float lower = std::numeric_limits<float>::infinity();
    float upper = -std::numeric_limits<float>::infinity();
    float* values = out.data();
    const size_t count = out.size();
    for (size_t n = 0; n < count; ++n) {
        float value = intercept + slope * static_cast<float>(niftiValue<Raw>(at + n * sizeof(Raw), BigEndian));
        if (!std::isfinite(value)) value = 0;
        values[n] = value;
        lower = std::min(lower, value);
        upper = std::max(upper, value);
    }
    return {lower, upper};
}

template <typename Raw>
NiftiVolume::Range decodeVoxels(const uint8_t* at, bool bigEndian, float slope, float intercept,
                                std::vector<float>& out) {
    return bigEndian ? decodeVoxels<Raw, true>(at, slope, intercept, out)
                     : decodeVoxels<Raw, false>(at, slope, intercept, out);
}

}  // namespace

NiftiVolume NiftiVolume::fromData(std::span<const uint8_t> data) {
    if (data.size() < kMinimumFileSize) throw VolumeError(kTooShort);
    const std::optional<NiftiHeader> header = NiftiHeader::of(data);
    if (!header) throw VolumeError(kNotNifti1);
    if (!header->singleFileMagic()) throw VolumeError(kNotSingleFile);

    const int rank = header->dimU16(0);
    if (rank < 3 || rank > 7) throw VolumeError(kNotThreeDimensional);
    for (int i = 4; i <= rank; ++i)
        if (header->dimU16(i) > 1) throw VolumeError(kFourDimensional);
    NiftiVolume volume;
    for (int axis = 0; axis < 3; ++axis) {
        volume.dimensions[axis] = header->dimU16(axis + 1);
        if (volume.dimensions[axis] < 1 || volume.dimensions[axis] > kMaximumAxisSize) throw VolumeError(kBadSize);
    }
    const int64_t count = int64_t{volume.dimensions[0]} * volume.dimensions[1] * volume.dimensions[2];
    if (count > kMaximumVoxels) throw VolumeError(kTooManyVoxels);

    const uint16_t datatype = header->u16(field::kDatatype);
    const std::optional<int> bytes = bytesPerVoxel(datatype);
    if (!bytes) throw VolumeError(kBadDatatype);
    if (header->u16(field::kBitpix) != 8 * *bytes) throw VolumeError(kBadBitpix);

    const float offset = header->f32(field::kVoxOffset);
    if (!std::isfinite(offset) || offset < static_cast<float>(kMinimumFileSize) ||
        static_cast<double>(offset) > static_cast<double>(data.size()) || offset != std::floor(offset))
        throw VolumeError(kBadOffset);
    const size_t voxelOffset = static_cast<size_t>(offset);
    if (data.size() - voxelOffset < static_cast<size_t>(count) * static_cast<size_t>(*bytes))
        throw VolumeError(kTruncated);

    if ((header->byte(field::kXyztUnits) & 7) != kMillimetres) throw VolumeError(kNotMillimetres);
    for (int axis = 0; axis < 3; ++axis) {
        volume.spacing[axis] = std::abs(header->pixdim(axis + 1));
        if (!std::isfinite(volume.spacing[axis]) || volume.spacing[axis] == 0 ||
            !(volume.spacing[axis] < kMaximumSpacing))
            throw VolumeError(kBadSpacing);
    }

    float slope = header->f32(field::kSclSlope), intercept = header->f32(field::kSclInter);
    if (slope == 0) {
        slope = 1;
        intercept = 0;
    }
    if (!std::isfinite(slope) || !std::isfinite(intercept)) throw VolumeError(kBadScaling);

    // The matrix is checked before the voxels are read: reading them cannot fail, so the
    // first failing check is the same, and a refused matrix costs no voxel pass.
    if (header->u16(field::kSformCode) != 0)
        volume.affine = sformAffine(*header);
    else if (header->u16(field::kQformCode) != 0)
        volume.affine = qformAffine(*header, volume.spacing);

    std::vector<float> values(static_cast<size_t>(count));
    const uint8_t* at = data.data() + voxelOffset;
    const bool big = header->bigEndian();
    switch (static_cast<Datatype>(datatype)) {
        case Datatype::uint8:
            volume.range = decodeVoxels<uint8_t>(at, big, slope, intercept, values);
            break;
        case Datatype::int16:
            volume.range = decodeVoxels<int16_t>(at, big, slope, intercept, values);
            break;
        case Datatype::uint16:
            volume.range = decodeVoxels<uint16_t>(at, big, slope, intercept, values);
            break;
        case Datatype::int32:
            volume.range = decodeVoxels<int32_t>(at, big, slope, intercept, values);
            break;
        case Datatype::float32:
            volume.range = decodeVoxels<float>(at, big, slope, intercept, values);
            break;
    }
    volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    return volume;
}

}  // namespace varnholt
