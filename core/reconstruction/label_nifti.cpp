#include "reconstruction/label_nifti.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "dicom/dicom_error.h"
#include "nifti/nifti_header.h"
#include "reconstruction/label_nifti_grid.h"
#include "support/cancelled.h"
#include "support/huge_pages.h"
#include "support/parallel_rows.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

namespace field = nifti_field;

constexpr size_t kMinimumFileSize = 352;
constexpr size_t kMaximumFileSize = 536'870'912;  // 512 MiB
constexpr int16_t kLabelIntent = 1002;
constexpr float kMinimumVoxOffset = 352;
constexpr float kMaximumVoxOffset = 1'048'576;
constexpr size_t kVoxOffsetAlignment = 16;

constexpr const char* kBadLength = "Нужен файл .nii от 352 байт до 512 МиБ.";
constexpr const char* kBadSignature = "Нужен несжатый файл NIfTI-1 (.nii) с сигнатурой n+1.";
constexpr const char* kBadShape = "Нужна одна трёхмерная маска с размерами сетки выбранной серии DICOM.";
constexpr const char* kScaled = "Ожидается маска меток без масштабирования значений.";
constexpr const char* kBadDatatype = "Неподдерживаемый тип данных NIfTI для маски.";
constexpr const char* kBadLayout = "Проверьте длину файла, bitpix и vox_offset. Нужен NIfTI-1 без расширений.";
constexpr const char* kBadValue = "В маске допустимы только целые значения 0…255. Ноль обозначает фон.";

enum class Datatype : uint16_t {
    uint8 = 2,
    int8 = 256,
    int16 = 4,
    uint16 = 512,
    int32 = 8,
    uint32 = 768,
    float32 = 16,
    float64 = 64,
    int64 = 1024,
    uint64 = 1280,
};

std::optional<int> bytesPerVoxel(int16_t datatype) {
    switch (static_cast<Datatype>(static_cast<uint16_t>(datatype))) {
        case Datatype::uint8:
        case Datatype::int8:
            return 1;
        case Datatype::int16:
        case Datatype::uint16:
            return 2;
        case Datatype::int32:
        case Datatype::uint32:
        case Datatype::float32:
            return 4;
        case Datatype::float64:
        case Datatype::int64:
        case Datatype::uint64:
            return 8;
    }
    return std::nullopt;
}

/// The label of a stored value: an integer 0 … 255, else nothing.
template <typename Raw>
std::optional<uint8_t> labelOf(Raw value) {
    if constexpr (std::is_floating_point_v<Raw>) {
        if (!(value > -1 && value < 256) || value != std::trunc(value)) return std::nullopt;
    } else if constexpr (std::is_signed_v<Raw>) {
        if (value < 0 || value > 255) return std::nullopt;
    } else {
        if (value > 255) return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

/// Copies the file's values (k outer, j, i inner) to their volume voxels, the file's
/// planes of constant k on the row pool's threads: the mapping is one to one, so every
/// voxel is written by one plane only.
template <typename Raw>
void copyLabels(const uint8_t* voxels, bool bigEndian, const std::array<int, 3>& dims, const LabelVoxelMapping& mapping,
                std::vector<uint8_t>& mask, const std::stop_token& stop) {
    const size_t planeBytes = static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * sizeof(Raw);
    parallelRows(dims[2], stop, [&](int k) {
        const uint8_t* at = voxels + static_cast<size_t>(k) * planeBytes;
        for (int j = 0; j < dims[1]; ++j) {
            throwIfStopped(stop);
            int64_t voxel = mapping.base + j * mapping.strides[1] + k * mapping.strides[2];
            if constexpr (std::is_same_v<Raw, uint8_t>) {
                // Every byte is a label: a file row along the volume's rows is copied whole.
                if (mapping.strides[0] == 1) {
                    std::memcpy(mask.data() + voxel, at, static_cast<size_t>(dims[0]));
                    at += dims[0];
                    continue;
                }
            }
            for (int i = 0; i < dims[0]; ++i, at += sizeof(Raw), voxel += mapping.strides[0]) {
                const std::optional<uint8_t> label = labelOf(niftiValue<Raw>(at, bigEndian));
                if (!label) throw DICOMError(kBadValue);
                mask[static_cast<size_t>(voxel)] = *label;
            }
        }
    });
}

/// Whether the file's voxels are bytes already in the volume's order.
bool sameOrderBytes(int16_t datatype, const LabelVoxelMapping& mapping, const std::array<int, 3>& dims) {
    return static_cast<Datatype>(static_cast<uint16_t>(datatype)) == Datatype::uint8 && mapping.base == 0 &&
           mapping.strides == std::array<int64_t, 3>{1, dims[0], int64_t{dims[0]} * dims[1]};
}

/// The voxels of bytes in the volume's order moved `offset` bytes forwards to the front of
/// their buffer, and what follows them cut off. The planes of voxels move on the row
/// pool's threads, each within its own place: a plane's bytes lie `offset` bytes behind
/// it, so its last `offset` bytes, where the next plane goes, are set aside first.
std::vector<uint8_t> movedToFront(std::vector<uint8_t>& file, size_t offset, size_t voxelCount, size_t planeBytes,
                                  const std::stop_token& stop) {
    uint8_t* const bytes = file.data();
    if (planeBytes < offset) {
        std::memmove(bytes, bytes + offset, voxelCount);
    } else {
        const size_t planes = voxelCount / planeBytes;
        std::vector<uint8_t> tails(planes * offset);
        for (size_t plane = 0; plane < planes; ++plane)
            std::memcpy(tails.data() + plane * offset, bytes + (plane + 1) * planeBytes, offset);
        parallelRows(static_cast<int>(planes), stop, [&](int plane) {
            uint8_t* const to = bytes + static_cast<size_t>(plane) * planeBytes;
            std::memmove(to, to + offset, planeBytes - offset);
            std::memcpy(to + planeBytes - offset, tails.data() + static_cast<size_t>(plane) * offset, offset);
        });
    }
    file.resize(voxelCount);
    return std::move(file);
}

std::vector<uint8_t> joined(std::span<const uint8_t> head, std::span<const uint8_t> rest) {
    std::vector<uint8_t> file(head.begin(), head.end());
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

/// decodeLabelNIfTI of a file in two pieces, its first bytes `head` and all the others
/// `rest`, with the caller's buffer of `rest` when it may become the mask.
std::vector<uint8_t> decode(std::span<const uint8_t> head, std::span<const uint8_t> rest,
                            std::vector<uint8_t>* ownedRest, const DICOMVolume& volume, const std::stop_token& stop) {
    throwIfStopped(stop);
    const size_t fileSize = head.size() + rest.size();
    if (fileSize < kMinimumFileSize || fileSize > kMaximumFileSize) throw DICOMError(kBadLength);
    // The header and its extension flags are read from the head alone.
    if (head.size() < kMinimumFileSize) return decode(joined(head, rest), {}, nullptr, volume, stop);
    const std::optional<NiftiHeader> header = NiftiHeader::of(head);
    if (!header || !header->singleFileMagic()) throw DICOMError(kBadSignature);

    std::array<int, 3> dims{};
    for (int n = 0; n < 3; ++n) dims[n] = header->dimI16(n + 1);
    std::array<int, 3> fileSizes = dims, seriesSizes = volume.dimensions;
    std::sort(fileSizes.begin(), fileSizes.end());
    std::sort(seriesSizes.begin(), seriesSizes.end());
    bool shapeValid = header->dimI16(0) == 3 && fileSizes == seriesSizes;
    for (int i = 4; i <= 7; ++i) shapeValid = shapeValid && (header->dimI16(i) == 0 || header->dimI16(i) == 1);
    if (!shapeValid) throw DICOMError(kBadShape);

    const int16_t intent = header->i16(field::kIntentCode);
    const float slope = header->f32(field::kSclSlope);
    if ((intent != 0 && intent != kLabelIntent) || (slope != 0 && slope != 1) || header->f32(field::kSclInter) != 0)
        throw DICOMError(kScaled);

    const int16_t datatype = header->i16(field::kDatatype);
    const std::optional<int> bytes = bytesPerVoxel(datatype);
    if (!bytes) throw DICOMError(kBadDatatype);

    const size_t voxelCount =
        static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * static_cast<size_t>(dims[2]);
    const float offset = header->f32(field::kVoxOffset);
    const bool offsetValid = offset >= kMinimumVoxOffset && offset <= kMaximumVoxOffset &&
                             offset == std::floor(offset) && static_cast<size_t>(offset) % kVoxOffsetAlignment == 0;
    const bool noExtension = std::all_of(head.begin() + field::kExtension, head.begin() + field::kExtension + 4,
                                         [](uint8_t b) { return b == 0; });
    if (header->i16(field::kBitpix) != 8 * *bytes || !offsetValid || !noExtension ||
        fileSize - static_cast<size_t>(offset) != voxelCount * static_cast<size_t>(*bytes))
        throw DICOMError(kBadLayout);
    const size_t voxOffset = static_cast<size_t>(offset);

    const LabelVoxelMapping mapping = labelGridMapping(*header, volume);

    // The voxels lie in one piece: the rest (after a head of at most vox_offset bytes), or
    // the head when it is the whole file.
    if (voxOffset < head.size() && !rest.empty()) return decode(joined(head, rest), {}, nullptr, volume, stop);
    const uint8_t* const voxels = rest.empty() ? head.data() + voxOffset : rest.data() + (voxOffset - head.size());
    if (ownedRest && !rest.empty() && sameOrderBytes(datatype, mapping, dims)) {
        if (voxOffset == head.size()) {
            ownedRest->resize(voxelCount);  // the rest is the mask already
            return std::move(*ownedRest);
        }
        return movedToFront(*ownedRest, voxOffset - head.size(), voxelCount, static_cast<size_t>(dims[0]) * dims[1],
                            stop);
    }

    throwIfStopped(stop);
    std::vector<uint8_t> mask;
    mask.reserve(voxelCount);
    adviseHugePages(mask.data(), mask.capacity());  // before the first write: fewer page faults
    mask.resize(voxelCount, 0);
    switch (static_cast<Datatype>(static_cast<uint16_t>(datatype))) {
        case Datatype::uint8:
            copyLabels<uint8_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::int8:
            copyLabels<int8_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::int16:
            copyLabels<int16_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::uint16:
            copyLabels<uint16_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::int32:
            copyLabels<int32_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::uint32:
            copyLabels<uint32_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::float32:
            copyLabels<float>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::float64:
            copyLabels<double>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::int64:
            copyLabels<int64_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
        case Datatype::uint64:
            copyLabels<uint64_t>(voxels, header->bigEndian(), dims, mapping, mask, stop);
            break;
    }
    return mask;
}

}  // namespace

std::vector<uint8_t> decodeLabelNIfTI(std::span<const uint8_t> file, const DICOMVolume& volume, std::stop_token stop) {
    return decode(file, {}, nullptr, volume, stop);
}

std::vector<uint8_t> decodeLabelNIfTI(std::span<const uint8_t> head, std::vector<uint8_t>&& rest,
                                      const DICOMVolume& volume, std::stop_token stop) {
    return decode(head, rest, &rest, volume, stop);
}

}  // namespace varnholt
