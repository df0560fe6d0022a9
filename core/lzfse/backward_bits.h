#pragma once
// The bit stream of an entropy-coded segment. The encoder writes it forwards and the
// decoder reads it from the end: the segment's bytes form one little-endian number whose
// top bits come first, and the last byte holds only 8 + `finalBits` of them
// (-7 <= finalBits <= 0; the bits above are zero). A segment of n bytes thus holds
// 8 * n + finalBits bits: an empty one holds none and fits only finalBits 0 (the encoder
// writes it when every state of the segment reads no bits).
//
// The reader holds a window of eight bytes of the segment (fewer where the segment is
// shorter, or at its ends) and where in it the next bit to read lies. A refill moves the
// window down to the bits left, with 55 to 62 of them in it while the segment has 55,
// never reading before the segment's first byte or past its last; reads then take bits
// from the window. A read of more bits than the window holds fails: one of 63 always does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lzfse/lzfse_bytes.h"

namespace varnholt::lzfse {

class BackwardBits {
public:
    BackwardBits(std::span<const std::uint8_t> segment, int finalBits)
        : begin_(segment.data()), size_(segment.size()) {
        if (finalBits < -7 || finalBits > 0) throwDamagedLZFSE();
        if (segment.empty() ? finalBits != 0 : (segment.back() >> (8 + finalBits)) != 0) throwDamagedLZFSE();
        // Windows of eight whole bytes from the bit index first * 8 hold the bits left
        // while left - 55 < wholeWindows_ (an unsigned comparison, so at least 55 left).
        wholeWindows_ = size_ >= 8 ? 8 * size_ - 56 : 0;
        fillFrom(8 * size_ + finalBits);
    }

    /// Moves the window to the bits left, so that it holds 55 to 62 of them while the
    /// segment has 55, and every one of them when fewer are left.
    void refill() {
        const std::size_t left = base_ + static_cast<std::size_t>(top_);
        if (left - 55 < wholeWindows_) [[likely]] {
            const std::size_t first = (left - 55) / 8;
            window_ = readU64(begin_ + first);
            base_ = first * 8;
            top_ = static_cast<std::int64_t>(left - base_);  // 55 ... 62
        } else {
            fillFrom(left);
        }
    }

    /// The next `count` bits (0 <= count <= 32), the first of them the most significant.
    std::uint32_t pull(unsigned count) {
        const auto bits = static_cast<std::uint32_t>(take(count));
        checkTaken();
        return bits;
    }

    /// The next `count` bits (0 <= count <= 63) without a test: a loop takes the bits of
    /// one step so, then checks them all at once with checkTaken before it uses any.
    std::uint64_t take(unsigned count) {
        top_ -= count;
        // After a take of more than was held the window's bits are shifted by any amount
        // but defined ones; the mask is one instruction with BMI2 (bzhi).
        return (window_ >> (top_ & 63)) & ((std::uint64_t{1} << count) - 1);
    }
    /// Fails when the takes since the last refill took more bits than the window held;
    /// their values are then not to be used.
    void checkTaken() const {
        if (top_ < 0) throwDamagedLZFSE();
    }

private:
    /// The window of up to seven bytes that ends with the byte of the last bit left (of
    /// `left` bits), read one byte at a time.
    void fillFrom(std::size_t left) {
        const std::size_t end = (left + 7) / 8;
        const std::size_t first = end > 7 ? end - 7 : 0;
        window_ = 0;
        for (std::size_t i = end; i-- > first;) window_ = window_ << 8 | begin_[i];
        base_ = first * 8;
        top_ = static_cast<std::int64_t>(left - base_);  // at most 56, and at least 55 of 55 or more
    }

    const std::uint8_t* begin_;
    std::size_t size_;
    std::size_t wholeWindows_ = 0;
    std::uint64_t window_ = 0;  // the segment's bits from base_ on (upwards); those at top_ and above are read
    std::size_t base_ = 0;
    std::int64_t top_ = 0;  // the bits left are the window's low top_ bits and the segment's base_ bits below it
};

}  // namespace varnholt::lzfse
