#pragma once
// The digest text of bytes held in memory: SHA-256 as 64 lower-case hex digits.
#include <cstdint>
#include <span>
#include <string>

namespace varnholt {

/// SHA-256 of `bytes`, each of the 32 digest bytes as two lower-case hex digits.
std::string sha256Text(std::span<const std::uint8_t> bytes);

}  // namespace varnholt
