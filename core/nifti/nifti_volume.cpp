#include "nifti/nifti_volume.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "nifti/nifti_header.h"
#include "nifti/nifti_quaternion.h"
#include "nifti/volume_error.h"
#include "support/huge_pages.h"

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

/// The running smallest and largest value, four lanes at a time in one vector register
/// (GCC's vector extensions), so that one value need not wait for the one before it.
class RunningRange {
public:
    static constexpr size_t kLanes = 4;
    using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

    void add(const Lanes& values) {
        lower_ = values < lower_ ? values : lower_;
        upper_ = values > upper_ ? values : upper_;
    }
    void add(float value) {
        lower_[0] = std::min(lower_[0], value);
        upper_[0] = std::max(upper_[0], value);
    }
    NiftiVolume::Range range() const {
        NiftiVolume::Range range{lower_[0], upper_[0]};
        for (size_t lane = 1; lane < kLanes; ++lane) {
            range.lower = std::min(range.lower, lower_[lane]);
            range.upper = std::max(range.upper, upper_[lane]);
        }
        return range;
    }

private:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Lanes lower_ = Lanes{} + kInfinity;
    Lanes upper_ = Lanes{} - kInfinity;
};

/// value = intercept + slope × raw in float, a value that is not finite becoming 0, for
/// count little-endian stored values; each is written to values and added to the range.
/// `values` may be the stored values' own place, or lie before it (each value is read
/// before the values at and after it are written).
template <typename Raw>
void scaleLittleEndian(const uint8_t* at, size_t count, float slope, float intercept, float* values,
                       RunningRange& range) {
    using Lanes = RunningRange::Lanes;
    constexpr size_t kLanes = RunningRange::kLanes;
    size_t n = 0;
    for (; n + kLanes <= count; n += kLanes, at += kLanes * sizeof(Raw)) {
        Lanes value;
        for (size_t lane = 0; lane < kLanes; ++lane)
            value[lane] = intercept + slope * static_cast<float>(niftiValue<Raw>(at + lane * sizeof(Raw), false));
        value = value - value == 0 ? value : Lanes{};  // x − x is NaN for NaN and ±∞
        std::memcpy(values + n, &value, sizeof value);
        range.add(value);
    }
    for (; n < count; ++n, at += sizeof(Raw)) {
        float value = intercept + slope * static_cast<float>(niftiValue<Raw>(at, false));
        if (!std::isfinite(value)) value = 0;
        std::memcpy(values + n, &value, sizeof value);
        range.add(value);
    }
}

/// Big-endian values are swapped this many at a time into a buffer that stays in the cache.
constexpr size_t kSwapBlock = 4096;

/// Scales `count` stored values into `out` and adds them to the range, big-endian ones
/// swapped a block at a time first. As for scaleLittleEndian, `out` may be the stored
/// values' place or lie before it.
template <typename Raw>
void scaleVoxels(const uint8_t* at, size_t count, bool bigEndian, float slope, float intercept, float* out,
                 RunningRange& range) {
    if (!bigEndian || sizeof(Raw) == 1) {
        scaleLittleEndian<Raw>(at, count, slope, intercept, out, range);
        return;
    }
    std::array<Raw, kSwapBlock> swapped;
    for (size_t first = 0; first < count; first += kSwapBlock) {
        const size_t block = std::min(kSwapBlock, count - first);
        for (size_t n = 0; n < block; ++n) swapped[n] = niftiValue<Raw>(at + (first + n) * sizeof(Raw), true);
        scaleLittleEndian<Raw>(reinterpret_cast<const uint8_t*>(swapped.data()), block, slope, intercept,
                               out + first, range);
    }
}

/// Calls f.template operator()<Raw>() with the stored type of a readable datatype.
template <class F>
void withStoredType(Datatype datatype, F&& f) {
    switch (datatype) {
        case Datatype::uint8:
            return f.template operator()<uint8_t>();
        case Datatype::int16:
            return f.template operator()<int16_t>();
        case Datatype::uint16:
            return f.template operator()<uint16_t>();
        case Datatype::int32:
            return f.template operator()<int32_t>();
        case Datatype::float32:
            return f.template operator()<float>();
    }
}

/// What the header says of a file's voxels, once every check has passed: the volume
/// without its values, and how to read and scale them.
struct VoxelLayout {
    NiftiVolume volume;
    Datatype datatype = Datatype::uint8;
    size_t bytesPerVoxel = 1;
    size_t count = 0;
    size_t offset = 0;
    bool bigEndian = false;
    float slope = 1, intercept = 0;

    size_t voxelBytes() const { return count * bytesPerVoxel; }
};

/// Checks the header at the start of a file of `fileSize` bytes (`head` holds at least its
/// first kMinimumFileSize bytes when it has them) and throws VolumeError with the first
/// rule it breaks.
VoxelLayout checkedLayout(std::span<const uint8_t> head, uint64_t fileSize) {
    if (fileSize < kMinimumFileSize) throw VolumeError(kTooShort);
    const std::optional<NiftiHeader> header = NiftiHeader::of(head);
    if (!header) throw VolumeError(kNotNifti1);
    if (!header->singleFileMagic()) throw VolumeError(kNotSingleFile);

    const int rank = header->dimU16(0);
    if (rank < 3 || rank > 7) throw VolumeError(kNotThreeDimensional);
    for (int i = 4; i <= rank; ++i)
        if (header->dimU16(i) > 1) throw VolumeError(kFourDimensional);
    VoxelLayout layout;
    NiftiVolume& volume = layout.volume;
    for (int axis = 0; axis < 3; ++axis) {
        volume.dimensions[axis] = header->dimU16(axis + 1);
        if (volume.dimensions[axis] < 1 || volume.dimensions[axis] > kMaximumAxisSize) throw VolumeError(kBadSize);
    }
    const int64_t count = int64_t{volume.dimensions[0]} * volume.dimensions[1] * volume.dimensions[2];
    if (count > kMaximumVoxels) throw VolumeError(kTooManyVoxels);
    layout.count = static_cast<size_t>(count);

    const uint16_t datatype = header->u16(field::kDatatype);
    const std::optional<int> bytes = bytesPerVoxel(datatype);
    if (!bytes) throw VolumeError(kBadDatatype);
    if (header->u16(field::kBitpix) != 8 * *bytes) throw VolumeError(kBadBitpix);
    layout.datatype = static_cast<Datatype>(datatype);
    layout.bytesPerVoxel = static_cast<size_t>(*bytes);

    const float offset = header->f32(field::kVoxOffset);
    if (!std::isfinite(offset) || offset < static_cast<float>(kMinimumFileSize) ||
        static_cast<double>(offset) > static_cast<double>(fileSize) || offset != std::floor(offset))
        throw VolumeError(kBadOffset);
    layout.offset = static_cast<size_t>(offset);
    if (fileSize - layout.offset < layout.voxelBytes()) throw VolumeError(kTruncated);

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
    layout.slope = slope;
    layout.intercept = intercept;

    // The matrix is checked before the voxels are read: reading them cannot fail, so the
    // first failing check is the same, and a refused matrix costs no voxel pass.
    if (header->u16(field::kSformCode) != 0)
        volume.affine = sformAffine(*header);
    else if (header->u16(field::kQformCode) != 0)
        volume.affine = qformAffine(*header, volume.spacing);
    layout.bigEndian = header->bigEndian();
    return layout;
}

/// Room for the scaled values: huge pages asked for before the first write.
std::vector<float> valueStorage(size_t count) {
    std::vector<float> values;
    values.reserve(count);
    adviseHugePages(values.data(), values.capacity() * sizeof(float));
    values.resize(count);
    return values;
}

NiftiVolume finished(VoxelLayout& layout, std::vector<float> values, const RunningRange& range) {
    layout.volume.range = range.range();
    layout.volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    return std::move(layout.volume);
}

/// Reads and discards `count` bytes.
void skipBytes(const NiftiVolume::ReadBytes& read, uint64_t count) {
    std::array<uint8_t, 4096> scratch;
    while (count > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, scratch.size()));
        read(std::span(scratch.data(), piece));
        count -= piece;
    }
}

/// Values read from a file and scaled in runs of this many, each while its stored bytes
/// are still in the cache: a whole number of lane groups and of swap blocks, so that the
/// values meet the range's lanes in the same order as when scaled at once.
constexpr size_t kReadRun = 16 * kSwapBlock;

}  // namespace

NiftiVolume NiftiVolume::fromData(std::span<const uint8_t> data) {
    VoxelLayout layout = checkedLayout(data, data.size());
    std::vector<float> values = valueStorage(layout.count);
    RunningRange range;
    withStoredType(layout.datatype, [&]<typename Raw>() {
        scaleVoxels<Raw>(data.data() + layout.offset, layout.count, layout.bigEndian, layout.slope, layout.intercept,
                         values.data(), range);
    });
    return finished(layout, std::move(values), range);
}

NiftiVolume NiftiVolume::fromFile(uint64_t fileSize, const ReadBytes& read) {
    std::array<uint8_t, kMinimumFileSize> head{};
    const size_t headSize = static_cast<size_t>(std::min<uint64_t>(fileSize, head.size()));
    read(std::span(head.data(), headSize));
    VoxelLayout layout = checkedLayout(std::span(head.data(), headSize), fileSize);
    skipBytes(read, layout.offset - headSize);

    // The stored values are read into the end of the values' own storage, each run of them
    // just before it is scaled: a stored value is never wider than its float, so the
    // floats written so far end before the stored values not yet scaled begin.
    std::vector<float> values = valueStorage(layout.count);
    uint8_t* storage = reinterpret_cast<uint8_t*>(values.data());
    uint8_t* stored = storage + layout.count * (sizeof(float) - layout.bytesPerVoxel);
    RunningRange range;
    withStoredType(layout.datatype, [&]<typename Raw>() {
        for (size_t first = 0; first < layout.count; first += kReadRun) {
            const size_t run = std::min(kReadRun, layout.count - first);
            uint8_t* at = stored + first * sizeof(Raw);
            read(std::span(at, run * sizeof(Raw)));
            scaleVoxels<Raw>(at, run, layout.bigEndian, layout.slope, layout.intercept, values.data() + first, range);
        }
    });
    skipBytes(read, fileSize - layout.offset - layout.voxelBytes());
    return finished(layout, std::move(values), range);
}

}  // namespace varnholt
