/*
 * Appends an element's value to a string as text, choosing the rule by VR. Character values are
 * copied up to a NUL, while binary ones go through appendValues, which steps over the bytes and
 * calls a formatter for each value. Text is added straight to the caller's string, so every
 * refusal is decided before the first append.
 */
#include "worker/value_text.h"

#include <charconv>
#include <cstdint>
#include <bit>
#include <cstring>

namespace dicom_codec {
namespace {

bool isCharacterVR(gdcm::VR::VRType vr) {
    switch (vr) {
        case gdcm::VR::AE:
        case gdcm::VR::AS:
        case gdcm::VR::CS:
        case gdcm::VR::DA:
        case gdcm::VR::DS:
        case gdcm::VR::DT:
        case gdcm::VR::IS:
        case gdcm::VR::LO:
        case gdcm::VR::LT:
        case gdcm::VR::PN:
        case gdcm::VR::SH:
        case gdcm::VR::ST:
        case gdcm::VR::TM:
        case gdcm::VR::UC:
        case gdcm::VR::UI:
        case gdcm::VR::UR:
        case gdcm::VR::UT:
            return true;
        default:
            return false;
    }
}

// memcpy, because a position inside the value need not be aligned for T. The bytes are taken in
// host order.
template <typename T>
T loadValue(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void appendInteger(std::string& out, T value) {
    // The longest integer written here, -2147483648, takes 11 characters, so to_chars has room
    // enough.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// As printf's "%g" (six significant digits), which std::to_chars gives without a locale.
void appendFloating(std::string& out, double value) {
    // Six significant digits keep even -1.23457e-308 to 13 characters.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6).ptr;
    out.append(digits, end);
}

void appendTag(std::string& out, uint16_t group, uint16_t element) {
    static constexpr char kHex[] = "0123456789abcdef";
    char text[11] = {'(', 0, 0, 0, 0, ',', 0, 0, 0, 0, ')'};
    // Takes the hex digits from the highest down: group 0x7FE0 shifted by 12, 8, 4 and 0 gives 7,
    // f, e and 0.
    for (int i = 0; i < 4; ++i) {
        text[1 + i] = kHex[group >> (12 - 4 * i) & 0xF];
        text[6 + i] = kHex[element >> (12 - 4 * i) & 0xF];
    }
    // text has no terminating NUL, so its size is passed.
    out.append(text, sizeof text);
}

// Every value of size bytes in turn, written by appendOne, joined by "\".
template <size_t size, typename AppendOne>
void appendValues(std::string& out, std::string_view value, AppendOne appendOne) {
    // Five bytes of US add nothing, yet appendValueText still returns true: the text is then
    // empty, not refused. An empty value passes this test and adds nothing either.
    if (value.size() % size != 0) return;
    for (size_t at = 0; at < value.size(); at += size) {
        if (at > 0) out += '\\';
        appendOne(value.data() + at);
    }
}

}  // namespace

bool appendValueText(std::string& out, gdcm::VR::VRType vr, std::string_view value, bool littleEndian) {
    if (isCharacterVR(vr)) {
        // Without a NUL, find gives npos and substr takes the whole value. Trailing spaces are
        // kept.
        out.append(value.substr(0, value.find('\0')));
        return true;
    }
    // Checked after the character values, for which byte order does not matter. loadValue does not
    // swap, so both the data and the host must be little-endian.
    if (!littleEndian || std::endian::native != std::endian::little) return false;
    switch (vr) {
        case gdcm::VR::US:
            appendValues<2>(out, value, [&](const char* at) { appendInteger(out, loadValue<uint16_t>(at)); });
            return true;
        case gdcm::VR::SS:
            appendValues<2>(out, value, [&](const char* at) { appendInteger(out, loadValue<int16_t>(at)); });
            return true;
        case gdcm::VR::UL:
            appendValues<4>(out, value, [&](const char* at) { appendInteger(out, loadValue<uint32_t>(at)); });
            return true;
        case gdcm::VR::SL:
            appendValues<4>(out, value, [&](const char* at) { appendInteger(out, loadValue<int32_t>(at)); });
            return true;
        case gdcm::VR::FL:
            appendValues<4>(out, value, [&](const char* at) { appendFloating(out, loadValue<float>(at)); });
            return true;
        case gdcm::VR::FD:
            appendValues<8>(out, value, [&](const char* at) { appendFloating(out, loadValue<double>(at)); });
            return true;
        case gdcm::VR::AT:
            appendValues<4>(out, value, [&](const char* at) {
                // A tag is two 16-bit words, group first, rather than one 32-bit number.
                appendTag(out, loadValue<uint16_t>(at), loadValue<uint16_t>(at + 2));
            });
            return true;
        default:
            return false;
    }
}

}  // namespace dicom_codec
