// Normalising typed diagnosis codes, and validating and titling them against the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "routing/icd10_catalog.h"

namespace varnholt {

namespace {

struct NormalizeCase {
    const char* name;
    std::string typed;
    std::string normal;
};

// Blanks are trimmed at both ends only, commas become stops, and letters are raised to capitals.
// Just the first character is mapped from Cyrillic to Latin: in "с51.с" the last letter becomes a
// capital but stays Cyrillic. The result can be longer than the input, as "straße" goes from six
// letters to seven.
const NormalizeCase kNormalizeCases[] = {
    {"BlanksAndDecimalComma", "  m51,1  ", "M51.1"},
    {"CyrillicEmFirst", "м51.1", "M51.1"},
    {"CyrillicCapitalFirst", "М51.1", "M51.1"},
    {"TabsAndLineBreaks", "\t\r\nm51.1\n", "M51.1"},
    {"UnicodeSeparators", "\u2028\u00A0m51.1\u3000\u2029", "M51.1"},
    {"InnerBlanksKept", " m 51 ", "M 51"},
    {"OnlyTheFirstCharacterMapped", "с51.с", "C51.С"},
    {"EveryCommaReplaced", "m51,1,2", "M51.1.2"},
    {"EachLookAlike", "а", "A"},
    {"LastLookAlike", "х", "X"},
    {"OtherCyrillicKept", "ё51", "Ё51"},
    {"FullUpperCaseMapping", "straße", "STRASSE"},
    {"Empty", "", ""},
    {"BlanksOnly", " \t\u3000 ", ""},
};

class ICD10Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(ICD10Normalize, GivesTheTableResult) { EXPECT_EQ(ICD10Catalog::normalize(GetParam().typed), GetParam().normal); }

INSTANTIATE_TEST_SUITE_P(Table, ICD10Normalize, ::testing::ValuesIn(kNormalizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ICD10Normalize, EveryLookAlikeMapsToItsLatinLetter) {
    // The two lists are paired by position and the loop runs over the Latin one, so a letter added
    // to one must be added at the same place in the other. The Cyrillic letters are strings
    // because each takes two bytes in UTF-8.
    const std::string cyrillic[] = {"А", "В", "С", "Е", "Н", "К", "М", "О", "Р", "Т", "Х"};
    const std::string latin = "ABCEHKMOPTX";
    for (std::size_t i = 0; i < latin.size(); ++i)
        EXPECT_EQ(ICD10Catalog::normalize(cyrillic[i] + "00"), latin.substr(i, 1) + "00") << cyrillic[i];
}

// The bytes FF and FE never occur in UTF-8. The test asks only that the call returns and that
// something is left, not what the bad bytes turn into.
TEST(ICD10Normalize, TextThatIsNotUTF8DoesNotFail) { EXPECT_FALSE(ICD10Catalog::normalize("m\xff\xfe").empty()); }

/// Keys as a catalogue might hold them: valid codes, keys the pattern refuses, and keys
/// written in forms that normalised input never takes.
ICD10Catalog fixtureCatalog() {
    ICD10Catalog catalog;
    // The keys are stored exactly as written, without normalising. The last letter group in
    // "M51.С2" is Cyrillic, and the list ends with an empty key.
    for (const char* key : {"M51", "M51.1", "M51.1234", "M51.", "M5", "51.1", "M51.12345", "M51-M54", "M50-M54",
                            "m51.2", " M51.3", "M51,4", "M51.С2", ""})
        catalog.titles.emplace(key, std::string("Название ") + key);
    return catalog;
}

// The two expectations are separate because a code must fit the pattern and be a key, while a
// title needs only the key.
struct ValidationCase {
    const char* name;
    std::string typed;
    bool isCode;
    bool hasTitle;
};

// The pattern is a Latin letter, two digits and, if a stop follows, one to four characters.
// "M51.5" fits but is no key, so it has neither code nor title; "M51." is a key but does not fit,
// so it has only a title. A key such as "m51.2" is out of reach, since the typed text is looked up
// as "M51.2".
const ValidationCase kValidationCases[] = {
    {"Plain", "M51.1", true, true},
    {"TypedWithBlanksAndComma", " m51,1 ", true, true},
    {"TypedWithCyrillicEm", "м51.1", true, true},
    {"FourCharactersAfterStop", "M51.1234", true, true},
    {"ThreeCharacterCode", "m51", true, true},
    {"FitsPatternButNoKey", "M51.5", false, false},
    {"StopWithNothingAfter", "M51.", false, true},
    {"OneDigit", "M5", false, true},
    {"NoLetter", "51.1", false, true},
    {"FiveCharactersAfterStop", "M51.12345", false, true},
    {"Range", "M51-M54", false, true},
    {"RangeHeading", "m50-m54", false, true},
    {"CyrillicAfterFirst", "M51.С2", false, true},
    {"LowerCaseKeyNeverFound", "m51.2", false, false},
    {"BlankKeyNeverFound", " M51.3", false, false},
    {"CommaKeyNeverFound", "M51,4", false, false},
    {"Empty", "", false, true},
};

class ICD10Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ICD10Validation, FollowsPatternAndCatalogue) {
    const ICD10Catalog catalog = fixtureCatalog();
    EXPECT_EQ(catalog.isDiagnosisCode(GetParam().typed), GetParam().isCode);
    const std::optional<std::string> title = catalog.title(GetParam().typed);
    EXPECT_EQ(title.has_value(), GetParam().hasTitle);
    // Rows without a title are valid outcomes, and reading an empty optional would be undefined.
    if (title) {
        // Each fixture title holds its own key, so this proves which entry was found: " m51,1 "
        // must give the title ending in "M51.1".
        EXPECT_EQ(*title, "Название " + ICD10Catalog::normalize(GetParam().typed));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ICD10Validation, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace varnholt
