/*
 * Lower-cases and normalizes UTF-8 names through ICU and recognizes the DICOMDIR name. Pure ASCII
 * takes a short path without ICU, which gives the same result because ASCII is already NFC.
 */
#include "dicom/unicode_names.h"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "dicom/dicom_text_decoding.h"
#include "support/header_text.h"

namespace varnholt {

std::string lowerCased(std::string_view utf8) {
    if (isASCII(utf8)) return asciiLowercase(utf8);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // The root locale keeps the result independent of the user's settings; Turkish rules would
    // turn "I" into a dotless "ı" and break matching.
    text.toLower(icu::Locale::getRoot());
    std::string lower;
    text.toUTF8String(lower);
    return lower;
}

std::string normalizedNFC(std::string_view utf8) {
    if (isASCII(utf8)) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // When ICU fails, the name comes back unchanged, so callers get no error.
    if (U_FAILURE(status)) return std::string(utf8);
    std::string normal;
    icu::StringByteSink<std::string> sink(&normal);
    nfc->normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? normal : std::string(utf8);
}

bool isDICOMDIRName(std::string_view name) {
    constexpr std::string_view kDicomdir = "dicomdir";
    // Lengths are compared first because this form of std::equal reads as many characters from the
    // second range as the first has.
    return name.size() == kDicomdir.size() && std::equal(name.begin(), name.end(), kDicomdir.begin(),
                                                         [](char a, char b) { return asciiLowercase(a) == b; });
}

}  // namespace varnholt
