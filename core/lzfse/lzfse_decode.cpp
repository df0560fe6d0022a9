#include "lzfse/lzfse_decode.h"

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

void decodeStoredBlock(lzfse::InputCursor& input, lzfse::StreamOutput& output) {
    input.take(4);
    const std::uint32_t size = input.takeU32();
    const auto bytes = input.take(size);
    lzfse::BlockOutput block = output.openBlock(size);
    block.literals(bytes.data(), bytes.size());
}

}  // namespace

std::vector<std::uint8_t> decodeLZFSE(std::span<const std::uint8_t> stream, std::size_t maximumSize) {
    std::vector<std::uint8_t> bytes;
    lzfse::StreamOutput output(bytes, maximumSize);
    lzfse::InputCursor input(stream);
    for (;;) {
        switch (lzfse::readU32(input.peek(4).data())) {
            case kEndMagic:
                input.take(4);
                if (!input.atEnd()) throwDamagedLZFSE();
                return bytes;
            case kStoredMagic:
                decodeStoredBlock(input, output);
                break;
            case kLZVNMagic:
                lzfse::decodeLZVNBlock(input, output);
                break;
            case kPlainFSEMagic:
                lzfse::decodeFSEBlock(input, false, output);
                break;
            case kPackedFSEMagic:
                lzfse::decodeFSEBlock(input, true, output);
                break;
            default:
                throwDamagedLZFSE();
        }
    }
}

}  // namespace varnholt
