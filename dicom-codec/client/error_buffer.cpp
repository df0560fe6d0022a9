/*
 * Copies a message into a fixed buffer and zeroes the rest: "abc" with capacity 8 gives three
 * letters and five NULs.
 */
#include "client/error_buffer.h"

#include <algorithm>
#include <cstring>

namespace dicom_codec::client {

void writeError(std::string_view message, char* buffer, size_t capacity) noexcept {
    if (buffer == nullptr || capacity == 0) return;
    size_t copied = std::min(message.size(), capacity - 1);
    std::memcpy(buffer, message.data(), copied);
    std::memset(buffer + copied, 0, capacity - 1 - copied);
    buffer[capacity - 1] = '\0';
}

}  // namespace dicom_codec::client
