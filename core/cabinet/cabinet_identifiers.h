#pragma once
// The forms every identifier and token exchanged with the cabinet service must have
// before it is used. Pure; any thread.
#include <cstdint>
#include <string_view>

namespace varnholt {

/// A session token: 16 to 256 bytes, each a letter A–Z or a–z, a digit, "_" or "-".
bool isCabinetToken(std::string_view text);
/// A UUID in its canonical lower-case text: 8-4-4-4-12 lower-case hex digits.
bool isLowerUUID(std::string_view text);
/// A positive decimal integer in canonical form (digits only, no sign, no leading zero,
/// at most 18 characters) between 1 and `upTo`.
bool isCabinetNumber(std::string_view text, int64_t upTo);
/// Characters 0–9 and a–f only (the caller asks for the length of a SHA-256 itself).
bool isLowerHex(std::string_view text);
/// A frame id: a UUID in any letter case, or "draft:" + lower-case UUID + ":" + number.
bool isFrameID(std::string_view text);

}  // namespace varnholt
