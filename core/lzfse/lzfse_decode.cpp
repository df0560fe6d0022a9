#include "lzfse/lzfse_decode.h"

#include <optional>

#include "lzfse/fse_block.h"
#include "lzfse/lzfse_bytes.h"
#include "lzfse/lzvn_block.h"

namespace varnholt {

namespace {

constexpr std::uint32_t magic(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

constexpr std::uint32_t kEndMagic = magic("bvx$");
constexpr std::uint32_t kStoredMagic = magic("bvx-");
constexpr std::uint32_t kLZVNMagic = magic("bvxn");
constexpr std::uint32_t kPlainFSEMagic = magic("bvx1");
constexpr std::uint32_t kPackedFSEMagic = magic("bvx2");

constexpr std::size_t kStoredHeaderSize = 8;

void decodeStoredBlock(lzfse::InputCursor& input, lzfse::StreamOutput& output) {
    input.take(4);
    const std::uint32_t size = input.takeU32();
    const auto bytes = input.take(size);
    lzfse::BlockOutput block = output.openBlock(size);
    block.literals(bytes.data(), bytes.size());
}

/// What the header of the block at the start of `block` says of its size; nothing for the
/// end of the stream and for a header that is cut, unknown or not sound.
std::optional<lzfse::DeclaredBlock> declaredBlock(std::span<const std::uint8_t> block) {
    if (block.size() < 4) return std::nullopt;
    switch (lzfse::readU32(block.data())) {
        case kStoredMagic: {
            if (block.size() < kStoredHeaderSize) return std::nullopt;
            const std::uint32_t size = lzfse::readU32(block.data() + 4);
            if (size > block.size() - kStoredHeaderSize) return std::nullopt;
            return lzfse::DeclaredBlock{size, kStoredHeaderSize + size};
        }
        case kLZVNMagic:
            return lzfse::declaredLZVNBlock(block);
        case kPlainFSEMagic:
            return lzfse::declaredFSEBlock(block, false);
        case kPackedFSEMagic:
            return lzfse::declaredFSEBlock(block, true);
        default:
            return std::nullopt;
    }
}

/// The size the stream's block headers declare, added up from the first block to the end
/// of the stream or to the first header that cannot be read (whose block the decoding then
/// refuses), and no more than `maximumSize`.
std::size_t declaredSize(std::span<const std::uint8_t> stream, std::size_t maximumSize) {
    std::size_t size = 0;
    while (const std::optional<lzfse::DeclaredBlock> block = declaredBlock(stream)) {
        if (block->rawSize > maximumSize - size) return maximumSize;
        size += block->rawSize;
        stream = stream.subspan(block->streamSize);
    }
    return size;
}

}  // namespace

std::vector<std::uint8_t> decodeLZFSE(std::span<const std::uint8_t> stream, std::size_t maximumSize) {
    return decodeLZFSE(stream, maximumSize, lzfse::fastestBlockLoops());
}

std::vector<std::uint8_t> decodeLZFSE(std::span<const std::uint8_t> stream, std::size_t maximumSize,
                                      lzfse::BlockLoops loops) {
    std::vector<std::uint8_t> bytes;
    lzfse::StreamOutput output(bytes, maximumSize, declaredSize(stream, maximumSize));
    lzfse::FSEBlockDecoder fseBlocks(loops);
    lzfse::InputCursor input(stream);
    for (;;) {
        switch (lzfse::readU32(input.peek(4).data())) {
            case kEndMagic:
                input.take(4);
                if (!input.atEnd()) throwDamagedLZFSE();
                output.finish();
                return bytes;
            case kStoredMagic:
                decodeStoredBlock(input, output);
                break;
            case kLZVNMagic:
                lzfse::decodeLZVNBlock(input, output);
                break;
            case kPlainFSEMagic:
                fseBlocks.decodeBlock(input, false, output);
                break;
            case kPackedFSEMagic:
                fseBlocks.decodeBlock(input, true, output);
                break;
            default:
                throwDamagedLZFSE();
        }
    }
}

}  // namespace varnholt
