#pragma once
// The two ends of a block decoder: a cursor over the compressed input that refuses to
// read past its end, and the output of the whole stream, into which literals are
// written and earlier bytes are copied by distance. Every operation checks its bounds
// once and fails with the damaged-stream error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "lzfse/lzfse_error.h"

namespace varnholt::lzfse {

/// Little-endian reads from `bytes`, whose length the caller has checked.
inline std::uint32_t readU16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}
inline std::uint32_t readU32(const std::uint8_t* bytes) { return readU16(bytes) | readU16(bytes + 2) << 16; }
inline std::uint64_t readU64(const std::uint8_t* bytes) {
    return static_cast<std::uint64_t>(readU32(bytes)) | static_cast<std::uint64_t>(readU32(bytes + 4)) << 32;
}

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

/// The output of one block inside the output of the whole stream: writes stop at the
/// block's end, copies reach back to the stream's first byte.
class BlockOutput {
public:
    /// `stream` holds the whole output; the block fills [start, end).
    BlockOutput(std::uint8_t* stream, std::size_t start, std::size_t end)
        : stream_(stream), position_(start), end_(end) {}

    std::size_t position() const { return position_; }
    bool full() const { return position_ == end_; }

    void literals(const std::uint8_t* source, std::size_t count) {
        if (count > end_ - position_) throwDamagedLZFSE();
        if (count == 0) return;  // the output of a stream that starts empty has no storage yet
        std::memcpy(stream_ + position_, source, count);
        position_ += count;
    }

    /// Copies `length` bytes from `distance` bytes back; the ranges may overlap, in which
    /// case the copied bytes repeat with the period `distance`.
    void match(std::size_t distance, std::size_t length) {
        if (length > end_ - position_ || distance == 0 || distance > position_) throwDamagedLZFSE();
        std::uint8_t* target = stream_ + position_;
        const std::uint8_t* source = target - distance;
        position_ += length;
        if (distance == 1) {
            std::memset(target, *source, length);
            return;
        }
        // Each piece is at most `distance` long, so source and target never overlap.
        while (length > 0) {
            const std::size_t piece = length < distance ? length : distance;
            std::memcpy(target, target - distance, piece);
            target += piece;
            length -= piece;
        }
    }

private:
    std::uint8_t* stream_;
    std::size_t position_;
    std::size_t end_;
};

/// The output of the whole stream, grown block by block up to a limit.
class StreamOutput {
public:
    StreamOutput(std::vector<std::uint8_t>& bytes, std::size_t maximumSize) : bytes_(bytes), maximum_(maximumSize) {}

    std::size_t size() const { return bytes_.size(); }
    /// Room for a block of `rawSize` bytes at the end; fails with the oversized error
    /// beyond the limit.
    BlockOutput openBlock(std::size_t rawSize) {
        const std::size_t start = bytes_.size();
        if (rawSize > maximum_ - start) throwOversizedLZFSE();
        bytes_.resize(start + rawSize);
        return BlockOutput(bytes_.data(), start, start + rawSize);
    }

private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t maximum_;
};

}  // namespace varnholt::lzfse
