/*
 * Judges a file by its first bytes. The path overload only gathers them and leaves the verdict to
 * the span overload, so both agree on the same bytes.
 */
#include "common/dicom_byte_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace dicom_codec {

namespace {

bool knownGroup(unsigned group) {
    switch (group) {
        case 0x0002:
        case 0x0004:
        case 0x0008:
        case 0x0010:
        case 0x0018:
        case 0x0020:
        case 0x0028:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool looksLikeDICOM(const char* path) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return false;
    std::array<unsigned char, kByteTestLength> head{};
    std::size_t count = 0;
    bool failed = false;
    while (count < head.size()) {
        // A read may return fewer bytes than asked, so the loop goes on until the buffer is full,
        // the file ends or an error other than EINTR occurs.
        const ssize_t got = ::read(descriptor, head.data() + count, head.size() - count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        count += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    return !failed && looksLikeDICOM(std::span(head.data(), count));
}

bool looksLikeDICOM(std::span<const unsigned char> head) {
    if (head.size() > kByteTestLength) head = head.first(kByteTestLength);
    if (head.size() < 8) return false;
    if (head.size() == kByteTestLength && std::memcmp(head.data() + 128, "DICM", 4) == 0) return true;
    // The bytes 08 00 make group 0x0008 in little-endian order, and 00 08 make it in big-endian
    // order.
    return knownGroup(head[0] | head[1] << 8) || knownGroup(head[0] << 8 | head[1]);
}

}  // namespace dicom_codec
