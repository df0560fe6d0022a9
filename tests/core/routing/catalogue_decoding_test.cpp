// Decoding the two catalogue files: the bundled stand-ins, and damaged variants refused
// with the platform's descriptions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "routing/catalogue_json.h"
#include "routing/compact_model_registry.h"
#include "routing/icd10_catalog.h"
#include "support/file_bytes.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;
using ::testing::ThrowsMessage;

// Reads and parses the file anew on each call, so a test can edit the returned value without
// affecting another test. Callers dump it back to text because the decoders take text, not a
// parsed value.
Json bundled(const char* name) { return Json::parse(readBytes(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / name)); }

TEST(BundledCatalogues, DecodeAndServeTheCaseFormExamples) {
    const ICD10Catalog catalog = decodeICD10Catalog(bundled("icd10-ru.json").dump());
    EXPECT_THAT(catalog.source, ::testing::HasSubstr("Заглушка"));
    // The blanks, the lower-case letter and the decimal comma are all normalised before the
    // lookup, so " m51,1 " is checked as "M51.1".
    EXPECT_TRUE(catalog.isDiagnosisCode(" m51,1 "));
    // The first letter here is the Cyrillic look-alike of M, which the lookup maps to the Latin
    // letter that the catalogue key uses.
    EXPECT_TRUE(catalog.title("м51.1").has_value());
    // A range heading has a title but is no diagnosis code, so having a title is not enough to
    // accept a typed text.
    EXPECT_FALSE(catalog.isDiagnosisCode("M50-M54"));
    EXPECT_TRUE(catalog.title("M50-M54").has_value());

    const CompactModelRegistry registry = decodeCompactModelRegistry(bundled("compact-models.json").dump());
    // The typed text goes in raw, with Cyrillic first letter and comma, because candidates() does
    // its own normalising.
    const auto candidates = registry.candidates("м51,1");
    // This has to be an ASSERT: the lines below call front(), which is undefined on an empty
    // vector.
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front().id, "spine-decompression");
    EXPECT_EQ(candidates.front().adapterBudgetMiB, 1536);
    EXPECT_THAT(candidates.front().status, ::testing::HasSubstr("Заглушка"));
}

// Ties the two bundled files together: each prefix in the registry must match at least one valid
// code in the catalogue. Editing either file alone can break this, for example by dropping the
// last code that a prefix covers.
TEST(BundledCatalogues, EveryDirectionPrefixServesACatalogueCode) {
    const ICD10Catalog catalog = decodeICD10Catalog(bundled("icd10-ru.json").dump());
    const CompactModelRegistry registry = decodeCompactModelRegistry(bundled("compact-models.json").dump());
    for (const NeurosurgicalDirection& direction : registry.directions)
        for (const std::string& prefix : direction.icdPrefixes) {
            // The copy is narrowed to one prefix. With the full list, a sibling prefix could match
            // in its place and hide a prefix that serves nothing.
            NeurosurgicalDirection single = direction;
            single.icdPrefixes = {prefix};
            bool served = false;
            // Keys that are not diagnosis codes are skipped, so a prefix matched by a range
            // heading alone does not count as served.
            for (const auto& entry : catalog.titles)
                served = served || (catalog.isDiagnosisCode(entry.first) && single.matches(entry.first));
            EXPECT_TRUE(served) << direction.id << " " << prefix;
        }
}

// One row of the damage table: the file to start from, the edit made to its parsed form, and the
// outcome expected when the edited text is decoded.
struct DamageCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only letters
    // and digits.
    const char* name;
    const char* file;  ///< "icd10-ru.json" or "compact-models.json"
    // A plain function pointer is enough because the lambdas in the table capture nothing. It
    // edits the document in place and may replace it whole, as CatalogueNotAnObject does.
    void (*change)(Json&);
    // A view does not own its text, so it must refer to text that lives as long as the table.
    std::string_view message;  ///< empty: still decodes
};

// The rows separate two refusals. A required key that is absent or null gives kDataMissing, while
// a value of the wrong type or outside the number range gives kDataMalformed. Unknown keys and
// empty containers still decode. For a budget, 1.5, "1536" in quotes and UINT64_MAX are all
// malformed.
const DamageCase kDamageCases[] = {
    {"CatalogueUnknownKeysIgnored", "icd10-ru.json", [](Json& j) { j["version"] = 2; }, {}},
    {"CatalogueEmptyTitles", "icd10-ru.json", [](Json& j) { j["titles"] = Json::object(); }, {}},
    {"CatalogueTitlesMissing", "icd10-ru.json", [](Json& j) { j.erase("titles"); }, file_text::kDataMissing},
    {"CatalogueDigestMissing", "icd10-ru.json", [](Json& j) { j.erase("sha256"); }, file_text::kDataMissing},
    {"CatalogueSourceNull", "icd10-ru.json", [](Json& j) { j["source"] = nullptr; }, file_text::kDataMissing},
    {"CatalogueTitleNotText", "icd10-ru.json", [](Json& j) { j["titles"]["M51.1"] = 1; }, file_text::kDataMalformed},
    {"CatalogueTitlesAsArray", "icd10-ru.json", [](Json& j) { j["titles"] = Json::array(); },
     file_text::kDataMalformed},
    {"CatalogueNotAnObject", "icd10-ru.json", [](Json& j) { j = Json::array(); }, file_text::kDataMalformed},
    {"RegistryUnknownKeysIgnored", "compact-models.json", [](Json& j) { j["directions"][0]["icon"] = "x"; }, {}},
    {"RegistryNoDirections", "compact-models.json", [](Json& j) { j["directions"] = Json::array(); }, {}},
    {"RegistryFlagMissing", "compact-models.json", [](Json& j) { j.erase("specialistsTrained"); },
     file_text::kDataMissing},
    {"RegistryFlagAsText", "compact-models.json", [](Json& j) { j["sharedServerBase"] = "false"; },
     file_text::kDataMalformed},
    {"DirectionStatusMissing", "compact-models.json", [](Json& j) { j["directions"][1].erase("status"); },
     file_text::kDataMissing},
    {"DirectionPrefixesNull", "compact-models.json", [](Json& j) { j["directions"][0]["icdPrefixes"] = nullptr; },
     file_text::kDataMissing},
    {"DirectionPrefixNotText", "compact-models.json",
     [](Json& j) {
         // The first element is valid and only the number 51 is wrong, so one bad element is
         // enough to refuse the document.
         j["directions"][0]["icdPrefixes"] = Json::array({"M51", 51});
     },
     file_text::kDataMalformed},
    {"DirectionBudgetFractional", "compact-models.json", [](Json& j) { j["directions"][0]["adapterBudgetMiB"] = 1.5; },
     file_text::kDataMalformed},
    {"DirectionBudgetAsText", "compact-models.json", [](Json& j) { j["directions"][0]["adapterBudgetMiB"] = "1536"; },
     file_text::kDataMalformed},
    {"DirectionBudgetBeyond64Bits", "compact-models.json",
     [](Json& j) { j["directions"][0]["adapterBudgetMiB"] = UINT64_MAX; }, file_text::kDataMalformed},
    {"DirectionNotAnObject", "compact-models.json", [](Json& j) { j["directions"][0] = "lumbar"; },
     file_text::kDataMalformed},
};

class DamagedCatalogue : public ::testing::TestWithParam<DamageCase> {};

// Any name other than "icd10-ru.json" goes to the registry decoder, so a third file would need its
// own branch. The decoded value is dropped because the callers only look at what is thrown.
void decode(const std::string& file, const std::string& text) {
    if (file == "icd10-ru.json")
        decodeICD10Catalog(text);
    else
        decodeCompactModelRegistry(text);
}

TEST_P(DamagedCatalogue, IsRefusedAsTheTableSays) {
    Json json = bundled(GetParam().file);
    // The edit is made on the parsed value and then dumped, so the text stays valid JSON and a
    // refusal comes from its content, not from its syntax.
    GetParam().change(json);
    const std::string text = json.dump();
    // ThrowsMessage checks both the exception type and the whole text. Erasing "titles" must
    // therefore give a CatalogueError reading exactly kDataMissing, while replacing it with an
    // empty object must throw nothing.
    if (GetParam().message.empty())
        EXPECT_NO_THROW(decode(GetParam().file, text));
    else
        EXPECT_THAT([&] { decode(GetParam().file, text); },
                    ThrowsMessage<CatalogueError>(std::string(GetParam().message)));
}

// The prefix registers these tests as Table/DamagedCatalogue, which keeps them apart from the
// plain TEST below that uses the same suite name without the fixture.
INSTANTIATE_TEST_SUITE_P(Table, DamagedCatalogue, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedCatalogue, TextThatIsNotJSONIsMalformed) {
    // In order: no text at all, a document cut off after a key, a string holding a byte that UTF-8
    // never uses, and a valid document that is just null.
    for (const char* text : {"", "{\"source\": ", "{\"source\": \"\xff\"}", "null"}) {
        // "null" parses, so it counts as an absent value and not as broken text. The string_view
        // makes the comparison look at characters; comparing the raw pointers would not.
        const std::string expected(std::string_view(text) == "null" ? file_text::kDataMissing
                                                                    : file_text::kDataMalformed);
        EXPECT_THAT([&] { decodeICD10Catalog(text); }, ThrowsMessage<CatalogueError>(expected)) << text;
        EXPECT_THAT([&] { decodeCompactModelRegistry(text); }, ThrowsMessage<CatalogueError>(expected)) << text;
    }
}

}  // namespace

}  // namespace varnholt
