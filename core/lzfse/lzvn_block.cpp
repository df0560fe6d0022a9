#include "lzfse/lzvn_block.h"

namespace varnholt::lzfse {

namespace {

inline constexpr std::uint8_t kEndOfBlock = 0x06;
inline constexpr std::size_t kEndOfBlockSize = 8;

/// One decoded instruction.
struct Instruction {
    std::size_t opcodeSize = 1;  // the opcode with its length and distance bytes
    std::size_t literals = 0;
    std::size_t matchLength = 0;
    std::size_t distance = 0;  // 0: the previous distance
};

enum class Opcode { instruction, end, nothing, undefined };

Opcode classify(std::uint8_t opcode) {
    if (opcode == kEndOfBlock) return Opcode::end;
    if (opcode == 0x0e || opcode == 0x16) return Opcode::nothing;
    const unsigned high = opcode >> 4;
    if (high == 0x7 || high == 0xd) return Opcode::undefined;
    if (opcode < 0x40 && (opcode & 7) == 6) return Opcode::undefined;  // LL = 00 with the previous distance
    return Opcode::instruction;
}

/// Reads the instruction at `code` (its first byte already classified as one); `code`
/// holds every byte left in the block.
Instruction readInstruction(std::span<const std::uint8_t> code) {
    const std::uint8_t opcode = code[0];
    const auto need = [&](std::size_t size) {
        if (code.size() < size) throwDamagedLZFSE();
    };
    Instruction step;
    if (opcode >= 0xf0) {  // a match at the previous distance
        if (opcode == 0xf0) {
            need(2);
            step.opcodeSize = 2;
            step.matchLength = std::size_t{code[1]} + 16;
        } else {
            step.matchLength = opcode & 0x0f;
        }
        return step;
    }
    if (opcode >= 0xe0) {  // literals only
        if (opcode == 0xe0) {
            need(2);
            step.opcodeSize = 2;
            step.literals = std::size_t{code[1]} + 16;
        } else {
            step.literals = opcode & 0x0f;
        }
        return step;
    }
    if ((opcode & 0xe0) == 0xa0) {  // 101LLMMM with 14 distance bits
        need(3);
        const std::uint32_t word = readU16(code.data() + 1);
        step.opcodeSize = 3;
        step.literals = (opcode >> 3) & 3;
        step.matchLength = ((opcode & 7u) << 2 | (word & 3u)) + 3;
        step.distance = word >> 2;
        if (step.distance == 0) throwDamagedLZFSE();
        return step;
    }
    step.literals = opcode >> 6;
    step.matchLength = ((opcode >> 3) & 7u) + 3;
    switch (opcode & 7) {
        case 6:  // the previous distance
            return step;
        case 7:
            need(3);
            step.opcodeSize = 3;
            step.distance = readU16(code.data() + 1);
            break;
        default:
            need(2);
            step.opcodeSize = 2;
            step.distance = (opcode & 7u) << 8 | code[1];
            break;
    }
    if (step.distance == 0) throwDamagedLZFSE();
    return step;
}

/// Whether `rawSize` bytes could come from `codeSize` bytes of code: no instruction
/// yields more than 271 bytes for each of its 2 code bytes.
bool yieldable(std::uint32_t rawSize, std::uint32_t codeSize) { return rawSize / 136 <= codeSize; }

}  // namespace

std::optional<DeclaredBlock> declaredLZVNBlock(std::span<const std::uint8_t> block) {
    if (block.size() < kLZVNHeaderSize) return std::nullopt;
    const DeclaredBlock declared{readU32(block.data() + 4), std::uint64_t{kLZVNHeaderSize} + readU32(block.data() + 8)};
    if (declared.streamSize > block.size() || !yieldable(declared.rawSize, readU32(block.data() + 8)))
        return std::nullopt;
    return declared;
}

void decodeLZVNBlock(InputCursor& input, StreamOutput& output) {
    const auto header = input.take(kLZVNHeaderSize);
    const std::uint32_t rawSize = readU32(header.data() + 4);
    const std::uint32_t codeSize = readU32(header.data() + 8);
    const auto code = input.take(codeSize);
    if (!yieldable(rawSize, codeSize)) throwDamagedLZFSE();
    BlockOutput block = output.openBlock(rawSize);

    std::size_t position = 0;
    std::size_t previousDistance = 0;  // none yet
    for (;;) {
        if (position >= code.size()) throwDamagedLZFSE();
        const std::uint8_t opcode = code[position];
        switch (classify(opcode)) {
            case Opcode::undefined:
                throwDamagedLZFSE();
            case Opcode::nothing:
                ++position;
                continue;
            case Opcode::end:
                if (code.size() - position < kEndOfBlockSize || !block.full()) throwDamagedLZFSE();
                return;
            case Opcode::instruction:
                break;
        }
        const Instruction step = readInstruction(code.subspan(position));
        position += step.opcodeSize;
        const std::size_t codeLeft = code.size() - position;
        if (step.literals > codeLeft) throwDamagedLZFSE();
        if (codeLeft - step.literals >= kCopySlack)
            block.paddedLiterals(code.data() + position, step.literals);
        else
            block.literals(code.data() + position, step.literals);
        position += step.literals;
        if (step.matchLength == 0) continue;
        if (step.distance != 0) previousDistance = step.distance;
        block.match(previousDistance, step.matchLength);
    }
}

}  // namespace varnholt::lzfse
