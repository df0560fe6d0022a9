#include "routing/diagnosis_search.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <optional>

namespace varnholt {

namespace {

/// `utf8` case-folded (full folding) and composed, so that texts differing only in
/// letter case, or in how an accented letter is encoded, compare equal.
icu::UnicodeString foldedText(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString composed = nfc->normalize(text, status);
    return U_SUCCESS(status) ? composed : text;
}

/// A byte of the one-byte folding: 0 for a letter beyond the basic Cyrillic block, else
/// 0x80 plus the distance of the small letter from U+0430 (0…47).
using FoldTable = std::array<unsigned char, 64>;
constexpr unsigned char kNotPlain = 0;
constexpr unsigned char smallLetter(int offset) { return static_cast<unsigned char>(0x80 + offset); }
/// After the lead byte 0xD0: U+0400…U+043F.
constexpr FoldTable kAfterD0 = [] {
    FoldTable table{};
    for (int i = 0; i < 16; ++i) table[i] = smallLetter(0x20 + i);  // Ѐ…Џ → ѐ…џ
    for (int i = 16; i < 48; ++i) table[i] = smallLetter(i - 16);   // А…Я → а…я
    for (int i = 48; i < 64; ++i) table[i] = smallLetter(i - 48);   // а…п
    return table;
}();
/// After the lead byte 0xD1: U+0440…U+045F, then letters beyond the basic block.
constexpr FoldTable kAfterD1 = [] {
    FoldTable table{};
    for (int i = 0; i < 32; ++i) table[i] = smallLetter(0x10 + i);  // р…я, ѐ…џ
    return table;
}();

/// Text wholly of ASCII and the basic Cyrillic letters (U+0400…U+045F), as catalogue
/// titles and typed queries are, folded to one byte per character: ASCII as itself with
/// capitals made small, a Cyrillic letter as 0x80 plus its small letter's distance from
/// U+0430. There full folding maps each capital to its small letter and composing
/// changes nothing, and the mapping is one to one, so one such text contains another
/// exactly when their ICU foldings do.
class PlainFolding {
public:
    /// Writes the folding of `utf8` into `folded` (reused between calls); false for any
    /// other text, which then takes foldedText.
    static bool fold(std::string_view utf8, std::string& folded) {
        folded.resize(utf8.size());
        std::size_t length = 0;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                folded[length++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
                continue;
            }
            if ((byte != 0xD0 && byte != 0xD1) || i + 1 == utf8.size()) return false;
            const auto trail = static_cast<unsigned char>(utf8[++i]);
            if (trail < 0x80 || trail > 0xBF) return false;
            const unsigned char letter = (byte == 0xD0 ? kAfterD0 : kAfterD1)[trail - 0x80];
            if (letter == kNotPlain) return false;
            folded[length++] = static_cast<char>(letter);
        }
        folded.resize(length);
        return true;
    }
};

/// Whether a title contains the query without regard to letter case: on the bytes when
/// both are plain text, else through ICU.
class TitleMatcher {
public:
    explicit TitleMatcher(std::string_view query) : query_(query) {
        plainQuery_ = PlainFolding::fold(query, foldedQuery_);
        const auto anchor = std::find_if(query.begin(), query.end(), isCaselessByte);
        if (anchor != query.end()) anchor_ = *anchor;
    }

    bool contains(std::string_view title) {
        if (anchor_ && title.find(*anchor_) == std::string_view::npos) return false;
        if (plainQuery_ && PlainFolding::fold(title, foldedTitle_))
            return std::string_view(foldedTitle_).find(foldedQuery_) != std::string_view::npos;
        if (!icuQuery_) icuQuery_ = foldedText(query_);
        return foldedText(title).indexOf(*icuQuery_) >= 0;
    }

private:
    /// An ASCII character other than a letter that no folding or composing makes from
    /// another character (U+037E composes to ";" and U+1FEF to "`"): a title without it
    /// cannot contain the query, whichever path folds it.
    static bool isCaselessByte(char c) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        return byte < 0x80 && !letter && c != ';' && c != '`';
    }

    std::string_view query_;
    std::optional<char> anchor_;
    bool plainQuery_ = false;
    std::string foldedQuery_;
    std::string foldedTitle_;
    std::optional<icu::UnicodeString> icuQuery_;
};

/// Whether `code` is stored as a code that fits the pattern: a Latin capital, two
/// digits, optionally a full stop and one to four digits or Latin capitals. Such a key
/// is its own normal form and is in the catalogue, so it is a diagnosis code without
/// the regular expression; a key this refuses is asked of the catalogue itself.
bool isPlainCode(std::string_view code) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (code.size() < 3 || !capital(code[0]) || !digit(code[1]) || !digit(code[2])) return false;
    if (code.size() == 3) return true;
    if (code[3] != '.' || code.size() < 5 || code.size() > 8) return false;
    for (const char c : code.substr(4))
        if (!digit(c) && !capital(c)) return false;
    return true;
}

}  // namespace

std::vector<DiagnosisChoice> searchDiagnoses(const ICD10Catalog& catalog, std::string_view query) {
    if (query.empty()) return {};
    const std::string normal = ICD10Catalog::normalize(query);
    const auto isCode = [&](const std::string& code) { return isPlainCode(code) || catalog.isDiagnosisCode(code); };
    // The code equal to the normalised query comes first; the others follow in code
    // order, which is the map's order, so the walk stops once the list is full.
    const auto exact = catalog.titles.find(normal);
    const bool exactKept = exact != catalog.titles.end() && isCode(exact->first);
    std::vector<DiagnosisChoice> kept;
    if (exactKept) kept.push_back({exact->first, exact->second});
    TitleMatcher titleMatch(query);
    for (auto entry = catalog.titles.begin(); entry != catalog.titles.end(); ++entry) {
        if (kept.size() == kMaximumDiagnosisChoices) break;
        if (entry == exact || !isCode(entry->first)) continue;
        if (entry->first.starts_with(normal) || titleMatch.contains(entry->second))
            kept.push_back({entry->first, entry->second});
    }
    return kept;
}

}  // namespace varnholt
