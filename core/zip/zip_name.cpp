/*
 * Turns a stored member name into UTF-8 text, tests whether that text may serve as a relative
 * path, and derives a key for comparing paths. Nothing here keeps state. The path test and the key
 * take decoded text, so decoding comes first.
 */
#include "zip/zip_name.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <stdexcept>

#include "zip/cp437.h"
#include "dicom/dicom_text_decoding.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

constexpr size_t kMaximumNameBytes = 4095;
constexpr size_t kMaximumParts = 64;

// Three bytes are the longest form written, enough for code points up to U+FFFF. U+00E9 takes the
// middle branch and becomes C3 A9.
void appendUTF8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::optional<std::string> decodeName(std::string_view raw, bool utf8) {
    if (utf8) {
        if (!isValidUTF8(raw)) return std::nullopt;
        return std::string(raw);
    }
    std::string text;
    text.reserve(raw.size() * 2);
    for (char byte : raw) appendUTF8(text, cp437CodePoint(static_cast<unsigned char>(byte)));
    return text;
}

bool isAcceptablePath(std::string_view name) {
    if (name.empty() || name.size() > kMaximumNameBytes) return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t parts = 0;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (++parts > kMaximumParts) return false;
        // A leading, doubled or trailing slash gives an empty part, so "/a", "a//b" and "a/" are
        // all refused.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string pathKey(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU NFC normaliser unavailable");
    icu::UnicodeString composed = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU NFC normalisation failed");
    std::string key;
    // The root locale keeps keys independent of the user's language; Turkish rules would lower "I"
    // to a dotless letter.
    composed.toLower(icu::Locale::getRoot()).toUTF8String(key);
    return key;
}

}  // namespace DICOMZIP

}  // namespace varnholt
