// The diagnosis search of the case form: what is kept, the order, and the cut to 15.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/diagnosis_search.h"

namespace varnholt {

namespace {

// The entries are taken by value so that their strings can be moved into the catalogue.
ICD10Catalog catalogOf(std::vector<std::pair<std::string, std::string>> entries) {
    ICD10Catalog catalog;
    for (auto& [code, title] : entries) catalog.titles.emplace(std::move(code), std::move(title));
    return catalog;
}

/// Lumbar disc codes, a range heading, a key the pattern refuses and a title that names
/// another code.
ICD10Catalog lumbarCatalog() {
    return catalogOf({
        {"A00-B99", "Некоторые инфекционные болезни"},
        {"G55.1", "Сдавления нервных корешков, см. M51"},
        {"M50-M54", "Другие дорсопатии"},
        {"M51", "Поражение межпозвоночных дисков других отделов"},
        {"M51.0", "Поражения дисков с миелопатией"},
        {"M51.1", "Поражения дисков с радикулопатией"},
        {"M51.4", "Узлы [грыжи] Шморля"},
        {"M510", "Ключ вне шаблона"},
        {"M54.4", "Люмбаго с ишиасом"},
        {"M54.5", "Боль внизу спины"},
        {"M54.9", "Дорсалгия, острая боль"},
    });
}

// Keeps only the codes, in the order given, so the tables can state order and content in one list.
std::vector<std::string> codesOf(const std::vector<DiagnosisChoice>& choices) {
    std::vector<std::string> codes;
    for (const auto& choice : choices) codes.push_back(choice.code);
    return codes;
}

struct SearchCase {
    const char* name;
    std::string query;
    std::vector<std::string> codes;
};

// A key is kept when it starts with the normalised query or its title contains the query, ignoring
// case. An exact code comes first and the rest follow in code order: "m51" gives M51, then G55.1,
// whose title mentions M51, then the subcodes. M510 is left out because it is no valid code.
// Titles are searched with the blank kept, so " боль" finds "острая боль" in M54.9 but not M54.5,
// whose title starts with the word.
const SearchCase kSearchCases[] = {
    {"EmptyQuery", "", {}},
    {"CodePrefixExactFirst", "m51", {"M51", "G55.1", "M51.0", "M51.1", "M51.4"}},
    {"CyrillicFirstLetter", "м51,1", {"M51.1"}},
    {"NoExactCodeKeepsCodeOrder", "M54", {"M54.4", "M54.5", "M54.9"}},
    {"TitleInCyrillicCapitals", "ГРЫЖИ", {"M51.4"}},
    {"TitleIgnoresCase", "дорсалгия", {"M54.9"}},
    {"LeadingBlankKeptForTitles", " боль", {"M54.9"}},
    {"LeadingBlankTrimmedForCodes", " m54.5", {"M54.5"}},
    {"InvalidKeysNeverGiven", "дорсопат", {}},
    {"PatternRefusedKeyNotGiven", "шаблона", {}},
    {"NothingMatches", "Z99", {}},
};

class DiagnosisSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(DiagnosisSearch, KeepsAndOrdersAsTheTableSays) {
    EXPECT_EQ(codesOf(searchDiagnoses(lumbarCatalog(), GetParam().query)), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagnosisSearch, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The title comes back as the catalogue spells it, capitals and brackets included, not in the
// folded form used for matching.
TEST(DiagnosisSearch, GivesCodesWithTheirTitles) {
    EXPECT_EQ(searchDiagnoses(lumbarCatalog(), "m51.4"),
              (std::vector<DiagnosisChoice>{{"M51.4", "Узлы [грыжи] Шморля"}}));
}

/// Twenty valid codes M40 … M59 (and an invalid key that sorts before them all).
ICD10Catalog twentyCodes() {
    // The heading sorts before M40, so it would take one of the fifteen places if keys were cut
    // before the invalid ones were dropped.
    ICD10Catalog catalog = catalogOf({{"A00-Z99", "Все рубрики"}});
    // Codes go in from M59 down to M40, so an ascending result cannot simply mirror the order of
    // insertion.
    for (int n = 59; n >= 40; --n) catalog.titles.emplace("M" + std::to_string(n), "Рубрика M" + std::to_string(n));
    return catalog;
}

// Both ends are included: codeRange(40, 54) gives fifteen codes.
std::vector<std::string> codeRange(int first, int last) {
    std::vector<std::string> codes;
    for (int n = first; n <= last; ++n) codes.push_back("M" + std::to_string(n));
    return codes;
}

// A query of blanks is not the same as an empty one. It matches every valid code and is cut to M40
// … M54, whereas "" gives nothing.
TEST(DiagnosisSearch, BlanksOnlyGiveTheFifteenSmallestCodes) {
    EXPECT_EQ(codesOf(searchDiagnoses(twentyCodes(), " \t ")), codeRange(40, 54));
}

TEST(DiagnosisSearch, ManyMatchesAreCutToFifteenAfterSorting) {
    ICD10Catalog catalog = twentyCodes();
    // The heading gets this title too, yet it must stay out because its key is not a diagnosis
    // code.
    for (auto& entry : catalog.titles) entry.second = "Рубрика, см. M58";
    // All twenty match by title; the exact code M58 comes first, then the 14 smallest.
    std::vector<std::string> expected = {"M58"};
    // M58 is nineteenth in code order, so cutting to fifteen before moving the exact code to the
    // front would lose it. One exact code and the fourteen from M40 to M53 make up the fifteen.
    for (const std::string& code : codeRange(40, 53)) expected.push_back(code);
    EXPECT_EQ(codesOf(searchDiagnoses(catalog, "m58")), expected);
}

/// Titles outside ASCII and the basic Cyrillic letters are folded by ICU: accented Latin,
/// an en dash, a Greek question mark that composes to ";".
struct FoldingCase {
    const char* name;
    std::string query;
    std::vector<std::string> codes;
};

// The rows mix plain and special characters on either side. The plain "гийена" must be found in a
// title with an en dash and accents, and "см;" must meet the Greek question mark. "ДИСК–" finds
// nothing, because the dash counts and "дисков" has none.
const FoldingCase kFoldingCases[] = {
    {"PlainQueryInOtherTitle", "гийена", {"G61.0"}},
    {"AccentedCapitals", "BARRÉ", {"G61.0"}},
    {"PlainTitleOtherQuery", "ДИСК–", {}},
    {"ComposedPunctuation", "см;", {"G62.9"}},
    {"DigitsOnlyInTitlesThatHoldThem", "2 типа", {"G62.9"}},
};

class DiagnosisSearchFolding : public ::testing::TestWithParam<FoldingCase> {};

TEST_P(DiagnosisSearchFolding, MatchesWhatFullFoldingMatches) {
    // The first two titles hold characters that need full folding and the third holds only basic
    // Cyrillic, so each query runs against both kinds.
    const ICD10Catalog catalog = catalogOf({
        {"G61.0", "Синдром Гийена–Барре (Guillain–Barré)"},
        {"G62.9", "Полинейропатия при диабете 2 типа, см\u037E"},
        {"M51.1", "Поражения дисков с радикулопатией"},
    });
    EXPECT_EQ(codesOf(searchDiagnoses(catalog, GetParam().query)), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagnosisSearchFolding, ::testing::ValuesIn(kFoldingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The query is a blank because that matches every code; the empty result therefore comes from the
// catalogue, not from the query.
TEST(DiagnosisSearch, WithoutCodesGivesNothing) { EXPECT_TRUE(searchDiagnoses(ICD10Catalog{}, " ").empty()); }

}  // namespace

}  // namespace varnholt
