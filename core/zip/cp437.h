#pragma once

namespace varnholt {

// Code page 437 (DOS Latin US), the encoding of ZIP member names written without the
// UTF-8 flag.

/// The Unicode code point of one CP437 byte; bytes below 0x80 are ASCII.
char32_t cp437CodePoint(unsigned char byte);

}  // namespace varnholt
