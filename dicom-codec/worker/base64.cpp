/*
 * Encodes bytes as base64 text, growing the output string once and then writing through a raw
 * pointer; the returning form appends to an empty string.
 */
#include "worker/base64.h"

#include <cstdint>

namespace dicom_codec {

std::string base64(std::string_view bytes) {
    std::string out;
    appendBase64(out, bytes);
    return out;
}

void appendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t start = out.size();
    // A started group of three bytes takes four characters, so 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* next = out.data() + start;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the uint8_t casts, a byte above 7F would sign-extend where char is signed and
        // spoil the higher bits.
        const uint32_t triple =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        *next++ = kAlphabet[triple >> 18 & 63];
        *next++ = kAlphabet[triple >> 12 & 63];
        *next++ = kAlphabet[triple >> 6 & 63];
        *next++ = kAlphabet[triple & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) return;
    uint32_t triple = uint32_t(uint8_t(bytes[i])) << 16;
    // One byte left gives two characters and two pads, so "M" becomes "TQ==".
    if (rest == 2) triple |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    *next++ = kAlphabet[triple >> 18 & 63];
    *next++ = kAlphabet[triple >> 12 & 63];
    *next++ = rest == 2 ? kAlphabet[triple >> 6 & 63] : '=';
    *next++ = '=';
}

}  // namespace dicom_codec
