#pragma once
// The two ends of a block decoder: a cursor over the compressed input that refuses to
// read past its end, and the output of the whole stream, into which literals are
// written and earlier bytes are copied by distance. Every operation checks its bounds
// once and fails with the damaged-stream error.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "lzfse/lzfse_error.h"
#include "lzfse/output_pages.h"

namespace varnholt::lzfse {

/// Little-endian reads from `bytes`, whose length the caller has checked (the machine is
/// little-endian, so each is one load).
template <class Word>
inline Word readLittleEndian(const std::uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little);
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
inline std::uint32_t readU16(const std::uint8_t* bytes) { return readLittleEndian<std::uint16_t>(bytes); }
inline std::uint32_t readU32(const std::uint8_t* bytes) { return readLittleEndian<std::uint32_t>(bytes); }
inline std::uint64_t readU64(const std::uint8_t* bytes) { return readLittleEndian<std::uint64_t>(bytes); }

class InputCursor {
public:
    explicit InputCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    /// The next `count` bytes, which are then consumed.
    std::span<const std::uint8_t> take(std::size_t count) {
        if (count > remaining()) throwDamagedLZFSE();
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    /// The next `count` bytes without consuming them.
    std::span<const std::uint8_t> peek(std::size_t count) const {
        if (count > remaining()) throwDamagedLZFSE();
        return bytes_.subspan(position_, count);
    }
    std::uint32_t takeU32() { return readU32(take(4).data()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

/// How many bytes past a block's end the output may be written: literals and matches are
/// copied in whole 8- and 16-byte pieces, the last of which may reach past the copy's end
/// (a copy of no literals still writes one piece).
/// Those bytes are written again by the copies that follow, or cut off at the end.
inline constexpr std::size_t kCopySlack = 16;

/// Copies `count` bytes forward in pieces of `Piece` bytes, at least one piece (most
/// copies need only the one, which is then made without a test), so writing up to Piece
/// bytes past target + count and reading as far past source + count. Source and target
/// may overlap when source is at least Piece bytes before target: each piece then reads
/// only bytes written before it.
template <std::size_t Piece>
inline void copyInPieces(std::uint8_t* target, const std::uint8_t* source, std::size_t count) {
    std::memcpy(target, source, Piece);
    for (std::size_t done = Piece; done < count; done += Piece) std::memcpy(target + done, source + done, Piece);
}

/// Copies `length` bytes to `target` from `distance` bytes before it (1 <= distance),
/// writing up to kCopySlack bytes past the copy's end; where the ranges overlap, the
/// copied bytes repeat with the period `distance`.
inline void copyMatch(std::uint8_t* target, std::size_t distance, std::size_t length) {
    if (distance >= 16) {
        copyInPieces<16>(target, target - distance, length);
    } else if (distance >= 8) {
        copyInPieces<8>(target, target - distance, length);
    } else if (distance == 1) {
        std::memset(target, target[-1], length);
    } else {
        // The first whole number of periods that is at least 8 bytes long one byte at
        // a time; the rest repeats it from that far back, 8 bytes at a time.
        const std::size_t repeat = (8 + distance - 1) / distance * distance;
        const std::size_t head = length < repeat ? length : repeat;
        const std::uint8_t* source = target - distance;
        for (std::size_t n = 0; n < head; ++n) target[n] = source[n];
        if (length > repeat) copyInPieces<8>(target + repeat, target, length - repeat);
    }
}

/// The output of one block inside the output of the whole stream: writes stop at the
/// block's end (copies in pieces reach at most kCopySlack bytes into the storage past
/// it), copies reach back to the stream's first byte.
class BlockOutput {
public:
    /// `stream` holds the whole output and kCopySlack bytes of storage past `end`; the
    /// block fills [start, end).
    BlockOutput(std::uint8_t* stream, std::size_t start, std::size_t end)
        : stream_(stream), position_(start), end_(end) {}

    std::size_t position() const { return position_; }
    bool full() const { return position_ == end_; }

    /// Copies `count` bytes exactly, for a source that may end right after them.
    void literals(const std::uint8_t* source, std::size_t count) {
        if (count > end_ - position_) throwDamagedLZFSE();
        if (count == 0) return;
        std::memcpy(stream_ + position_, source, count);
        position_ += count;
    }

    /// The same for a source that may be read up to kCopySlack bytes past its `count`.
    void paddedLiterals(const std::uint8_t* source, std::size_t count) {
        if (count > end_ - position_) throwDamagedLZFSE();
        copyInPieces<16>(stream_ + position_, source, count);
        position_ += count;
    }

    /// Copies `length` bytes from `distance` bytes back; the ranges may overlap, in which
    /// case the copied bytes repeat with the period `distance`.
    void match(std::size_t distance, std::size_t length) {
        // distance - 1 wraps around for a distance of 0: one test for 1 <= distance <= position.
        if (length > end_ - position_ || distance - 1 >= position_) throwDamagedLZFSE();
        copyMatch(stream_ + position_, distance, length);
        position_ += length;
    }

    /// paddedLiterals(source, run), then match(distance, length) when length is not 0,
    /// with the same tests.
    void literalsAndMatch(const std::uint8_t* source, std::size_t run, std::size_t distance, std::size_t length) {
        if (run + length > end_ - position_) throwDamagedLZFSE();
        std::uint8_t* target = stream_ + position_;
        copyInPieces<16>(target, source, run);
        position_ += run;
        if (length == 0) return;
        if (distance - 1 >= position_) throwDamagedLZFSE();
        copyMatch(target + run, distance, length);
        position_ += length;
    }

private:
    std::uint8_t* stream_;
    std::size_t position_;
    std::size_t end_;
};

/// The output of the whole stream, block by block up to a limit, in storage reserved once
/// for the size the stream declares.
class StreamOutput {
public:
    /// Reserves room for `expectedSize` bytes (at most `maximumSize`) and the slack.
    StreamOutput(std::vector<std::uint8_t>& bytes, std::size_t maximumSize, std::size_t expectedSize)
        : bytes_(bytes), maximum_(maximumSize) {
        bytes_.reserve((expectedSize < maximumSize ? expectedSize : maximumSize) + kCopySlack);
    }

    std::size_t size() const { return size_; }
    /// Room for a block of `rawSize` bytes at the end, and the slack past it; fails with
    /// the oversized error beyond the limit.
    BlockOutput openBlock(std::size_t rawSize) {
        const std::size_t start = size_;
        if (rawSize > maximum_ - start) throwOversizedLZFSE();
        size_ = start + rawSize;
        const std::size_t needed = size_ + kCopySlack;
        if (bytes_.size() < needed) {
            // The block's pages mapped at once, before the resize first writes them; no
            // more of the reserved room than the block takes, as a damaged block may end it.
            if (needed <= bytes_.capacity()) prefaultOutputPages(bytes_.data() + bytes_.size(), needed - bytes_.size());
            bytes_.resize(needed);
        }
        return BlockOutput(bytes_.data(), start, size_);
    }
    /// Cuts the slack off once the last block is decoded.
    void finish() { bytes_.resize(size_); }

private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t maximum_;
    std::size_t size_ = 0;
};

}  // namespace varnholt::lzfse
