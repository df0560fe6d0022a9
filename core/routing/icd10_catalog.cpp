/*
 * Turns a diagnosis code as typed into its catalogue form, then checks it or finds its title in a
 * map loaded from JSON. Both isDiagnosisCode and title pass their input through normalize before
 * touching the map, whereas the decoder stores keys untouched. A key that is not already in normal
 * form therefore cannot be reached through either of them.
 */
#include "routing/icd10_catalog.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <utility>

#include "routing/catalogue_json.h"
#include "support/header_text.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

/// The Cyrillic capitals a typed code may start with by mistake, and their Latin look-alikes.
constexpr std::array<std::pair<char16_t, char16_t>, 11> kCyrillicLookAlikes = {{
    {u'А', u'A'},
    {u'В', u'B'},
    {u'С', u'C'},
    {u'Е', u'E'},
    {u'Н', u'H'},
    {u'К', u'K'},
    {u'М', u'M'},
    {u'О', u'O'},
    {u'Р', u'P'},
    {u'Т', u'T'},
    {u'Х', u'X'},
}};

}  // namespace

const std::regex& ICD10Catalog::codePattern() {
    static const std::regex pattern(kCodePattern.begin(), kCodePattern.end(), std::regex::ECMAScript);
    return pattern;
}

std::string ICD10Catalog::normalize(std::string_view code) {
    const std::string_view trimmed = trimmedUnicode(code);
    std::string normal;
    // ASCII text needs just letter and comma changes, so it skips ICU; the result equals that of
    // the longer path.
    if (isASCII(trimmed)) {
        normal.assign(trimmed);
        for (char& c : normal) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c == ',') c = '.';
        }
        return normal;
    }
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
    // Capitals come before the look-alike step because the table holds capitals alone: Cyrillic
    // "м51,1" becomes "М51,1", then "М51.1", and last gets a Latin "M".
    text.toUpper(icu::Locale::getRoot());
    text.findAndReplace(u",", u".");
    if (!text.isEmpty()) {
        const char16_t first = text.charAt(0);
        for (const auto& [cyrillic, latin] : kCyrillicLookAlikes)
            if (first == cyrillic) text.setCharAt(0, latin);
    }
    text.toUTF8String(normal);
    return normal;
}

bool ICD10Catalog::isDiagnosisCode(std::string_view code) const {
    const std::string normal = normalize(code);
    // Both tests are needed: a key such as a range "M50-M54" may have a title yet fails the
    // pattern, and "Z99.9Z" fits the pattern but may have no entry.
    return std::regex_search(normal, codePattern()) && titles.count(normal) != 0;
}

std::optional<std::string> ICD10Catalog::title(std::string_view code) const {
    const auto found = titles.find(normalize(code));
    if (found == titles.end()) return std::nullopt;
    return found->second;
}

ICD10Catalog decodeICD10Catalog(std::string_view json) {
    return decodeCatalogue(json, [](const StrictJson& root) {
        ICD10Catalog catalog;
        catalog.source = root["source"].text();
        catalog.document = root["document"].text();
        catalog.sha256 = root["sha256"].text();
        // With emplace the first title stored under a code stays; a later one would not replace
        // it.
        for (const auto& [code, title] : root["titles"].members()) catalog.titles.emplace(code, title.text());
        return catalog;
    });
}

}  // namespace varnholt
