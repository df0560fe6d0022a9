#pragma once
// The fixed 348-byte header of a NIfTI-1 file, read in the file's own byte order, which
// sizeof_hdr (348 either way round) decides. Both readers (the teaching volume and the
// label mask) read their fields through it; each applies its own rules to them.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace varnholt {

/// Byte offsets of the header fields the readers use.
namespace nifti_field {
inline constexpr size_t kSizeofHdr = 0;
inline constexpr size_t kDim = 40;  // dim[0] … dim[7], 16-bit each
inline constexpr size_t kIntentCode = 68;
inline constexpr size_t kDatatype = 70;
inline constexpr size_t kBitpix = 72;
inline constexpr size_t kPixdim = 76;  // pixdim[0] (qfac) … pixdim[7], float32 each
inline constexpr size_t kVoxOffset = 108;
inline constexpr size_t kSclSlope = 112;
inline constexpr size_t kSclInter = 116;
inline constexpr size_t kXyztUnits = 123;
inline constexpr size_t kQformCode = 252;
inline constexpr size_t kSformCode = 254;
inline constexpr size_t kQuatern = 256;  // quatern_b, quatern_c, quatern_d
inline constexpr size_t kQoffset = 268;  // qoffset_x, qoffset_y, qoffset_z
inline constexpr size_t kSrow = 280;     // srow_x[4], srow_y[4], srow_z[4]
inline constexpr size_t kMagic = 344;
inline constexpr size_t kExtension = 348;  // the four extension flag bytes after the header
}  // namespace nifti_field

inline constexpr int32_t kNiftiHeaderSize = 348;
/// "n+1" and a zero byte: the single-file magic.
inline constexpr std::array<uint8_t, 4> kNiftiSingleFileMagic{'n', '+', '1', 0};

/// One stored value of the file's byte order: 1, 2, 4 or 8 bytes, swapped when the file's
/// order is not the machine's (the machine is little-endian).
template <typename T>
inline T niftiValue(const uint8_t* bytes, bool bigEndian) {
    static_assert(std::endian::native == std::endian::little);
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 1) {
        return std::bit_cast<T>(bytes[0]);
    } else {
        using Bits =
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        Bits bits;
        std::memcpy(&bits, bytes, sizeof bits);
        if (bigEndian) {
            if constexpr (sizeof(T) == 2) bits = __builtin_bswap16(bits);
            if constexpr (sizeof(T) == 4) bits = __builtin_bswap32(bits);
            if constexpr (sizeof(T) == 8) bits = __builtin_bswap64(bits);
        }
        return std::bit_cast<T>(bits);
    }
}

class NiftiHeader {
public:
    /// The header of a file of at least 348 bytes whose sizeof_hdr is 348 in one of the
    /// two byte orders; nothing otherwise. The bytes must outlive the header.
    static std::optional<NiftiHeader> of(std::span<const uint8_t> file);

    bool bigEndian() const { return bigEndian_; }
    std::span<const uint8_t> file() const { return file_; }

    uint8_t byte(size_t offset) const { return file_[offset]; }
    uint16_t u16(size_t offset) const { return niftiValue<uint16_t>(file_.data() + offset, bigEndian_); }
    int16_t i16(size_t offset) const { return niftiValue<int16_t>(file_.data() + offset, bigEndian_); }
    float f32(size_t offset) const { return niftiValue<float>(file_.data() + offset, bigEndian_); }
    /// dim[index], index 0 … 7, read unsigned.
    uint16_t dimU16(int index) const { return u16(nifti_field::kDim + 2 * static_cast<size_t>(index)); }
    /// dim[index], index 0 … 7, read signed.
    int16_t dimI16(int index) const { return i16(nifti_field::kDim + 2 * static_cast<size_t>(index)); }
    /// pixdim[index], index 0 … 7.
    float pixdim(int index) const { return f32(nifti_field::kPixdim + 4 * static_cast<size_t>(index)); }
    /// srow_x, srow_y, srow_z: row 0 … 2, column 0 … 3.
    float srow(int row, int column) const {
        return f32(nifti_field::kSrow + 16 * static_cast<size_t>(row) + 4 * static_cast<size_t>(column));
    }
    /// quatern_b, quatern_c, quatern_d: index 0 … 2.
    float quatern(int index) const { return f32(nifti_field::kQuatern + 4 * static_cast<size_t>(index)); }
    /// qoffset_x, qoffset_y, qoffset_z: index 0 … 2.
    float qoffset(int index) const { return f32(nifti_field::kQoffset + 4 * static_cast<size_t>(index)); }
    /// The four bytes at 344 are "n+1" and a zero byte.
    bool singleFileMagic() const;

private:
    NiftiHeader(std::span<const uint8_t> file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

    std::span<const uint8_t> file_;
    bool bigEndian_ = false;
};

}  // namespace varnholt
