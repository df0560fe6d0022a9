/*
 * Turns raw text into a file name fit to show and save, or into nothing. The text must be valid
 * UTF-8 before it is trimmed, and the remaining checks see only the trimmed name. The length is
 * counted last, in grapheme clusters through ICU, so an accented letter built from two code points
 * counts once.
 */
#include "cabinet/cabinet_display_name.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "support/unicode_blanks.h"
#include "support/valid_utf8.h"

namespace varnholt {

namespace {

constexpr int kMaximumCharacters = 200;

/// A character of general category Cc or Cf, or one that does not decode.
bool holdsControl(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        // U8_NEXT moves `at` past the whole sequence, which is why the loop header has no
        // increment.
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return true;
        const int8_t category = u_charType(c);
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) return true;
    }
    return false;
}

/// The number of extended grapheme clusters in `text`, counted up to `limit` + 1; -1 when
/// ICU cannot break the text.
int graphemesUpTo(std::string_view text, int limit) {
    UErrorCode status = U_ZERO_ERROR;
    // The UText refers to the caller's bytes without copying them. It is declared before the
    // iterator, so it is closed after it.
    std::unique_ptr<UText, decltype(&utext_close)> source(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    // One check covers both opens, because ICU calls do nothing once the status holds a failure.
    if (U_FAILURE(status)) return -1;
    ubrk_setUText(breaks.get(), source.get(), &status);
    if (U_FAILURE(status)) return -1;
    ubrk_first(breaks.get());
    int count = 0;
    while (count <= limit && ubrk_next(breaks.get()) != UBRK_DONE) ++count;
    return count;
}

}  // namespace

std::optional<std::string> cabinetDisplayName(std::string_view text) {
    if (!isValidUTF8(text)) return std::nullopt;
    const std::string_view name = trimmedUnicode(text, isBlankOrLineBreak);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (name.find_first_of("/\\") != std::string_view::npos || holdsControl(name)) return std::nullopt;
    const int characters = graphemesUpTo(name, kMaximumCharacters);
    // Counting stops at 201 for the limit of 200, enough to tell that a name is too long; -1 from
    // ICU fails here too.
    if (characters < 1 || characters > kMaximumCharacters) return std::nullopt;
    return std::string(name);
}

}  // namespace varnholt
