#pragma once
// The bit stream of an entropy-coded segment. The encoder writes it forwards and the
// decoder reads it from the end: the segment's bytes form one little-endian number whose
// top bits come first, and the last byte holds only 8 + `finalBits` of them
// (-7 <= finalBits <= 0; the bits above are zero). A segment of n bytes thus holds
// 8 * n + finalBits bits: an empty one holds none and fits only finalBits 0 (the encoder
// writes it when every state of the segment reads no bits). The first read takes the
// last eight bytes (seven when finalBits is 0), or all of a shorter segment; refills take
// whole bytes from the end of what is left, never before the segment's first byte. A
// read of more bits than are held fails.
#include <algorithm>
#include <cstdint>
#include <span>

#include "lzfse/lzfse_bytes.h"

namespace varnholt::lzfse {

class BackwardBits {
public:
    BackwardBits(std::span<const std::uint8_t> segment, int finalBits) : begin_(segment.data()) {
        if (finalBits < -7 || finalBits > 0) throwDamagedLZFSE();
        const std::size_t first = std::min<std::size_t>(segment.size(), finalBits == 0 ? 7 : 8);
        next_ = begin_ + segment.size() - first;
        for (std::size_t i = first; i-- > 0;) bits_ = bits_ << 8 | next_[i];
        count_ = static_cast<int>(first * 8) + finalBits;
        if (count_ < 0 || (count_ < 64 && (bits_ >> count_) != 0)) throwDamagedLZFSE();
    }

    /// Tops the held bits up to at least 56 while bytes are left.
    void refill() {
        const auto bytes = static_cast<std::size_t>(63 - count_) / 8;
        const auto left = static_cast<std::size_t>(next_ - begin_);
        if (bytes != 0 && left >= 8) [[likely]] {
            // The held bits are the low ones of the bytes from next_ on, read as one
            // number; with `bytes` more below them, the eight bytes from the new next_
            // hold them all (they end inside the segment: at least seven were read).
            next_ -= bytes;
            bits_ = readU64(next_);
            count_ += static_cast<int>(bytes * 8);
            return;
        }
        const std::size_t taken = std::min(bytes, left);
        for (std::size_t i = 0; i < taken; ++i) bits_ = bits_ << 8 | *--next_;
        count_ += static_cast<int>(taken * 8);
    }

    /// Fails unless at least `count` bits are held; the reads of takeHeld up to that many
    /// bits in all then need no test each. Any count above 63 fails.
    void require(unsigned count) const {
        if (count > static_cast<unsigned>(count_)) throwDamagedLZFSE();
    }
    /// The next `count` bits (0 <= count <= 63), of those require found held.
    std::uint64_t takeHeld(unsigned count) {
        count_ -= static_cast<int>(count);
        return (bits_ >> count_) & ((std::uint64_t{1} << count) - 1);
    }

    /// The next `count` bits (0 <= count <= 32), the first of them the most significant.
    std::uint32_t pull(int count) {
        return static_cast<std::uint32_t>(pullUnmasked(count) & ((std::uint64_t{1} << count) - 1));
    }
    /// The same in the low `count` bits of the result, with bits above them that are left
    /// over from earlier reads, for a caller that masks the parts of them it takes.
    std::uint64_t pullUnmasked(int count) {
        if (count > count_) throwDamagedLZFSE();
        count_ -= count;
        return bits_ >> count_;
    }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* next_;  // the bytes before it are not read yet
    std::uint64_t bits_ = 0;
    int count_ = 0;  // the low count_ bits of bits_ are held; at most 63 after the first read
};

}  // namespace varnholt::lzfse
