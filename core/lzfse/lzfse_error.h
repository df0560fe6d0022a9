#pragma once
// The failure of an LZFSE stream: what() is a finished Russian sentence.
#include <stdexcept>

namespace varnholt {

class LZFSEError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The stream is cut, names a block kind it does not know, or its data contradict its
/// headers.
[[noreturn]] void throwDamagedLZFSE();
/// The stream would decode to more bytes than the caller allows.
[[noreturn]] void throwOversizedLZFSE();

}  // namespace varnholt
