#pragma once
// SHA-256 of a byte range as lower-case hex, for comparing decoded pixels with digests
// recorded by an independent decoder.
#include <cstddef>
#include <string>

namespace varnholt {

std::string sha256Hex(const void* data, std::size_t size);

}  // namespace varnholt
