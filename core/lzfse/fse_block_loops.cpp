/*
 * Chooses at run time between the portable and the BMI2 build of the two block loops.
 */
#include "lzfse/fse_block_loops.h"

#include "lzfse/fse_block_loop_bodies.h"

namespace varnholt::lzfse {

// The BMI2 build (fse_block_loops_bmi2.cpp).
void decodeLiteralGroupsBmi2(const LiteralSegment& segment, std::uint8_t* literals);
void decodeSequencesBmi2(const SequenceSegment& segment, BlockOutput& block);

bool runsBmi2BlockLoops() {
    // The processor is asked once, on the first call, and the answer is kept for later blocks.
    static const bool supported = __builtin_cpu_supports("bmi2");
    return supported;
}

BlockLoops fastestBlockLoops() { return runsBmi2BlockLoops() ? BlockLoops::bmi2 : BlockLoops::portable; }

void decodeLiteralGroups(BlockLoops loops, const LiteralSegment& segment, std::uint8_t* literals) {
    // The processor is tested even when the caller asks for bmi2, so on one without it the
    // portable loop runs instead of instructions it cannot execute.
    if (loops == BlockLoops::bmi2 && runsBmi2BlockLoops())
        decodeLiteralGroupsBmi2(segment, literals);
    else
        decodeLiteralGroupsBody(segment, literals);
}

void decodeSequences(BlockLoops loops, const SequenceSegment& segment, BlockOutput& block) {
    if (loops == BlockLoops::bmi2 && runsBmi2BlockLoops())
        decodeSequencesBmi2(segment, block);
    else
        decodeSequencesBody(segment, block);
}

}  // namespace varnholt::lzfse
