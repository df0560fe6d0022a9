#pragma once
// Copies a failure message into a caller's error buffer.
#include <cstddef>
#include <string_view>

namespace dicom_codec::client {

/// Nothing happens when buffer is NULL or capacity is 0. Otherwise at most
/// capacity − 1 bytes of message are copied, the rest up to capacity − 1 is
/// zero-filled and the byte at capacity − 1 is NUL; a long message is cut silently.
void writeError(std::string_view message, char* buffer, size_t capacity) noexcept;

}  // namespace dicom_codec::client
