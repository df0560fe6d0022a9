/*
 * Converts between the sixteen bytes of a UUID and its text, and fills those bytes from the kernel
 * for new ones. Parsing and printing place hyphens at the same spots, so printing a parsed text
 * gives it back in upper case.
 */
#include "support/uuid_value.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace varnholt {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

UUID UUID::random() {
    UUID id;
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues after the bytes already filled.
    while (filled < id.bytes.size()) {
        const ssize_t got = getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<size_t>(got);
    }
    // Only the marked bits are replaced: 0x9C in byte 6 becomes 0x4C, and 0xFF in byte 8 becomes
    // 0xBF.
    id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
    id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return id;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID id;
    size_t byte = 0;
    for (size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexDigit(text[i]);
        // Reading i + 1 stays within the 36 characters: the groups between hyphens have even
        // lengths, so the last pair starts at 34.
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        id.bytes[byte++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    return id;
}

std::string UUID::text() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // These are byte indexes: four bytes make eight digits, which puts the first hyphen at
        // text position 8.
        if (i == 4 || i == 6 || i == 8 || i == 10) result.push_back('-');
        result.push_back(kDigits[bytes[i] >> 4]);
        result.push_back(kDigits[bytes[i] & 15]);
    }
    return result;
}

}  // namespace varnholt

std::size_t std::hash<varnholt::UUID>::operator()(const varnholt::UUID& id) const noexcept {
    std::size_t value = 1469598103934665603ull;  // FNV-1a over the 16 bytes
    for (uint8_t b : id.bytes) value = (value ^ b) * 1099511628211ull;
    return value;
}
