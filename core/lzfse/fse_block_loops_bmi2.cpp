// The BMI2 build of the block loops: only these two functions are compiled for BMI2 (the
// rest of the program stays baseline x86-64), and only called where the processor has it.
#include "lzfse/fse_block_loop_bodies.h"

namespace varnholt::lzfse {

__attribute__((target("bmi2"))) void decodeLiteralGroupsBmi2(const LiteralSegment& segment,
                                                             std::uint8_t* literals) {
    decodeLiteralGroupsBody(segment, literals);
}

__attribute__((target("bmi2"))) void decodeSequencesBmi2(const SequenceSegment& segment, BlockOutput& block) {
    decodeSequencesBody(segment, block);
}

}  // namespace varnholt::lzfse
