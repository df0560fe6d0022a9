// Decoding the atlas catalogue and the TA2 terminology: every field read from its own key,
// required values refused when missing or null, types checked without conversion, and the
// faults told with the place of the value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_terminology.h"
#include "atlas/atlas_data_error.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;
using ::testing::ThrowsMessage;

// Builds a small valid catalogue and terminology as JSON, changes one part at a time and checks
// what AnatomyAtlas::decode and AnatomyTerminology::decode make of the text. The builders nest:
// the catalogue takes in a mesh, a concept and the coverage, the terminology a term, and each call
// returns a fresh document that a test may alter. Two tables drive the failure cases, one removing
// or nulling required keys, the other replacing values, and both compare the full Russian message,
// including the path of the value. The remaining tests cover what is accepted and the values
// derived after decoding.
Json meshJSON() {
    return {{"id", "FJ3168"},
            {"conceptID", "FMA13072"},
            {"english", "fifth lumbar vertebra"},
            {"latin", "Vertebra lumbalis V"},
            {"russian", "L5"},
            {"sourceSHA256", "5e1"},
            {"conceptIDs", {"FMA13072", "FMA9921"}},
            {"vertexOffset", 1},
            {"indexOffset", 37},
            {"vertexCount", 3},
            {"indexCount", 6},
            {"bounds", {{-10, 0.5, 5}, {10, 20, 15.25}}},
            {"lumbosacral", true}};
}

// The keys from taID onwards are optional; the six before it are required and appear in
// kRequiredKeys. The single string in inner braces becomes an array of one element.
Json conceptJSON() {
    return {{"id", "FMA13072"},
            {"english", "fifth lumbar vertebra"},
            {"latin", "vertebra lumbalis V"},
            {"russian", "пятый поясничный позвонок"},
            {"terminologyMapping", "exact"},
            {"meshIDs", {"FJ3168"}},
            {"taID", "TA2:1120"},
            {"sideID", "TA2:7"},
            {"qualifier", "pars"},
            {"contextID", "C1"},
            {"digitID", "TA2:9"},
            {"matchedEnglish", "fifth lumbar vertebra"},
            {"sourceField", "english"}};
}

// The four counts differ, so a count read from its neighbour's key would show. The pairs under
// primaryMethods each start with a string, which makes nlohmann build an object from them and not
// an array.
Json coverageJSON() {
    return {{"version", "TA2 2019"},
            {"sha256", "7a2"},
            {"conceptsLinked", 11},
            {"meshesLinked", 12},
            {"meshesLinkedWithSide", 13},
            {"distinctPrimaryTerms", 14},
            {"primaryMethods", {{"exact", 9}, {"synonym", 2}}}};
}

// The terminology member may be left out or null, but once present it must be complete. A single
// record in braces, as for meshes, gives an array holding that record.
Json catalogueJSON() {
    return {{"schema", "atlas/1"},
            {"version", "4.0"},
            {"attribution", "BodyParts3D"},
            {"license", "CC BY-SA 2.1 JP"},
            {"licenseNotice", "https://example.org/licence"},
            {"source", "the source"},
            {"coordinateSystem", "mm"},
            {"archiveSHA256", "a1"},
            {"binarySHA256", "b2"},
            {"meshes", {meshJSON()}},
            {"concepts", {conceptJSON()}},
            {"limitations", {"one", "two"}},
            {"terminology", coverageJSON()}};
}

// Some keys are spelled with underscores, unlike those of the catalogue. The texts and the three
// numbers all differ, so a swap between two fields would show.
Json termJSON() {
    return {{"id", "TA2:7"},
            {"latin", "Dexter"},
            {"latin_synonyms", "dextra"},
            {"english", "Right"},
            {"english_us", "Right (US)"},
            {"english_synonyms", "right side"},
            {"number", 7},
            {"part", 1},
            {"page", 3}};
}

Json terminologyJSON() {
    return {{"version", "TA2 2019"}, {"citation", "FIPAT"}, {"terms_license", "CC BY-ND"}, {"items", {termJSON()}}};
}

enum class File { catalogue, terminology };

/// Decodes `json` as the file; the thrown AtlasDataError passes through.
void decode(File file, const Json& json) {
    // Going through dump makes the decoder parse real text, so number forms count: 5.0 is written
    // with its point and arrives as a float, not as an integer.
    if (file == File::catalogue)
        AnatomyAtlas::decode(json.dump());
    else
        AnatomyTerminology::decode(json.dump());
}

// Compares field by field, so that a failure names the field that was read wrongly.
TEST(AtlasDecoding, ReadsEveryFieldFromItsOwnKey) {
    const AnatomyAtlas atlas = AnatomyAtlas::decode(catalogueJSON().dump());
    EXPECT_EQ(atlas.schema, "atlas/1");
    EXPECT_EQ(atlas.version, "4.0");
    EXPECT_EQ(atlas.attribution, "BodyParts3D");
    EXPECT_EQ(atlas.license, "CC BY-SA 2.1 JP");
    EXPECT_EQ(atlas.licenseNotice, "https://example.org/licence");
    EXPECT_EQ(atlas.source, "the source");
    EXPECT_EQ(atlas.coordinateSystem, "mm");
    EXPECT_EQ(atlas.archiveSHA256, "a1");
    EXPECT_EQ(atlas.binarySHA256, "b2");
    EXPECT_EQ(atlas.limitations, (std::vector<std::string>{"one", "two"}));

    ASSERT_EQ(atlas.meshes.size(), 1u);
    const AnatomyMesh& mesh = atlas.meshes[0];
    EXPECT_EQ(mesh.id, "FJ3168");
    EXPECT_EQ(mesh.conceptID, "FMA13072");
    EXPECT_EQ(mesh.english, "fifth lumbar vertebra");
    EXPECT_EQ(mesh.latin, "Vertebra lumbalis V");
    EXPECT_EQ(mesh.russian, "L5");
    EXPECT_EQ(mesh.sourceSHA256, "5e1");
    EXPECT_EQ(mesh.conceptIDs, (std::vector<std::string>{"FMA13072", "FMA9921"}));
    EXPECT_EQ(mesh.vertexOffset, 1);
    EXPECT_EQ(mesh.indexOffset, 37);
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.indexCount, 6);
    EXPECT_EQ(mesh.bounds[0], (AtlasPoint{-10.0f, 0.5f, 5.0f}));  // integers decode as floats
    EXPECT_EQ(mesh.bounds[1], (AtlasPoint{10.0f, 20.0f, 15.25f}));
    EXPECT_TRUE(mesh.lumbosacral);

    ASSERT_EQ(atlas.concepts.size(), 1u);
    const AnatomyConcept& linked = atlas.concepts[0];
    EXPECT_EQ(linked.id, "FMA13072");
    EXPECT_EQ(linked.english, "fifth lumbar vertebra");
    EXPECT_EQ(linked.latin, "vertebra lumbalis V");
    EXPECT_EQ(linked.russian, "пятый поясничный позвонок");
    EXPECT_EQ(linked.terminologyMapping, "exact");
    EXPECT_EQ(linked.meshIDs, std::vector<std::string>{"FJ3168"});
    EXPECT_EQ(linked.taID, "TA2:1120");
    EXPECT_EQ(linked.sideID, "TA2:7");
    EXPECT_EQ(linked.qualifier, "pars");
    EXPECT_EQ(linked.contextID, "C1");
    EXPECT_EQ(linked.digitID, "TA2:9");
    EXPECT_EQ(linked.matchedEnglish, "fifth lumbar vertebra");
    EXPECT_EQ(linked.sourceField, "english");

    ASSERT_TRUE(atlas.terminology);
    EXPECT_EQ(atlas.terminology->version, "TA2 2019");
    EXPECT_EQ(atlas.terminology->sha256, "7a2");
    EXPECT_EQ(atlas.terminology->conceptsLinked, 11);
    EXPECT_EQ(atlas.terminology->meshesLinked, 12);
    EXPECT_EQ(atlas.terminology->meshesLinkedWithSide, 13);
    EXPECT_EQ(atlas.terminology->distinctPrimaryTerms, 14);
    EXPECT_EQ(atlas.terminology->primaryMethods, (std::map<std::string, std::int64_t>{{"exact", 9}, {"synonym", 2}}));

    const AnatomyTerminology terminology = AnatomyTerminology::decode(terminologyJSON().dump());
    EXPECT_EQ(terminology.version, "TA2 2019");
    EXPECT_EQ(terminology.citation, "FIPAT");
    EXPECT_EQ(terminology.termsLicense, "CC BY-ND");
    // Filled by position, so the order must follow the member order of AnatomyTerm: six texts,
    // then number, part and page.
    const AnatomyTerm expected{"TA2:7", "Dexter", "dextra", "Right", "Right (US)", "right side", 7, 1, 3};
    EXPECT_EQ(terminology.items, std::vector<AnatomyTerm>{expected});
}

// ---- every required key, missing or null ----

struct RecordKeys {
    File file;
    const char* pointer;  ///< where the record lies in the file's JSON
    const char* path;     ///< the same, as the error names it
    // Required keys only; an optional key listed here would fail its test, because the decoder
    // accepts its absence.
    std::vector<const char*> keys;
};

// An empty pointer stands for the whole document. Each nonempty path ends in a dot so that the key
// can be appended directly: "meshes[0]." and "bounds" give "meshes[0].bounds". A new required
// field needs an entry here and a value in the matching builder.
const RecordKeys kRequiredKeys[] = {
    {File::catalogue,
     "",
     "",
     {"schema", "version", "attribution", "license", "licenseNotice", "source", "coordinateSystem", "archiveSHA256",
      "binarySHA256", "meshes", "concepts", "limitations"}},
    {File::catalogue,
     "/meshes/0",
     "meshes[0].",
     {"id", "conceptID", "english", "latin", "russian", "sourceSHA256", "conceptIDs", "vertexOffset", "indexOffset",
      "vertexCount", "indexCount", "bounds", "lumbosacral"}},
    {File::catalogue,
     "/concepts/0",
     "concepts[0].",
     {"id", "english", "latin", "russian", "terminologyMapping", "meshIDs"}},
    {File::catalogue,
     "/terminology",
     "terminology.",
     {"version", "sha256", "conceptsLinked", "meshesLinked", "meshesLinkedWithSide", "distinctPrimaryTerms",
      "primaryMethods"}},
    {File::terminology, "", "", {"version", "citation", "terms_license", "items"}},
    {File::terminology,
     "/items/0",
     "items[0].",
     {"id", "latin", "latin_synonyms", "english", "english_us", "english_synonyms", "number", "part", "page"}},
};

// One test case, holding its own strings because the path is put together at run time.
struct MissingKey {
    File file;
    std::string pointer;
    std::string key;
    std::string path;
    bool null;  ///< the key is there with null, else it is removed
};

// Crosses each key with both ways of lacking a value. The table lists 51 keys, which gives 102
// cases.
std::vector<MissingKey> missingKeys() {
    std::vector<MissingKey> cases;
    for (const RecordKeys& record : kRequiredKeys)
        for (const char* key : record.keys)
            for (const bool null : {false, true})
                cases.push_back({record.file, record.pointer, key, std::string(record.path) + key, null});
    return cases;
}

class RequiredKey : public ::testing::TestWithParam<MissingKey> {};

TEST_P(RequiredKey, MissingOrNullFailsTheWholeFile) {
    const MissingKey& missing = GetParam();
    Json json = missing.file == File::catalogue ? catalogueJSON() : terminologyJSON();
    // A reference into json, so the change below alters the document that is decoded.
    Json& record = json[Json::json_pointer(missing.pointer)];
    // Guards the table: erasing a misspelled key would do nothing, and the document would stay
    // valid.
    ASSERT_TRUE(record.contains(missing.key));
    if (missing.null)
        record[missing.key] = nullptr;
    else
        record.erase(missing.key);
    // Missing and null must give the same message, compared as a whole. For the mesh id it is "нет
    // значения (meshes[0].id)".
    EXPECT_THAT([&] { decode(missing.file, json); },
                ThrowsMessage<AtlasDataError>("нет значения (" + missing.path + ")"));
}

INSTANTIATE_TEST_SUITE_P(Table, RequiredKey, ::testing::ValuesIn(missingKeys()), [](const auto& info) {
    // The file prefix keeps names apart where both files have the same key, such as version.
    // Example: "meshes[0].id" without its key becomes atlas_meshes_0__id_missing.
    std::string name = (info.param.file == File::catalogue ? "atlas_" : "ta2_") + info.param.path +
                       (info.param.null ? "_null" : "_missing");
    // GoogleTest allows only letters, digits and underscores in these names. The cast is needed
    // because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// ---- values of another type, malformed bounds ----

struct WrongValue {
    const char* name;
    File file;
    const char* pointer;  ///< the value replaced
    Json value;
    // The complete text of the exception, not a part of it.
    const char* message;
};

// One more than the largest signed 64-bit value. The unsigned type keeps it an integer in the
// JSON, so the decoder meets an integer that does not fit. It must be defined above the table,
// which copies it during initialisation in order of definition.
const Json kTwoToThe63 = std::uint64_t{1} << 63;

// The messages also fix the order of the checks. Null is reported as a missing value even where a
// string or number is expected, and the kind of a value is checked before its size: bounds as an
// object gives "ожидался массив", as an empty array "ожидались два угла". 18446744073709551616 is
// 2 to the 64th, too large even for an unsigned integer, so the parser turns it into a float and
// the message asks for an integer. At the root there is no path, hence no parentheses.
const WrongValue kWrongValues[] = {
    {"IntegerAsFloat", File::catalogue, "/meshes/0/vertexCount", 5.0, "ожидалось целое число (meshes[0].vertexCount)"},
    {"IntegerWithExponent", File::catalogue, "/meshes/0/indexOffset", 1e3,
     "ожидалось целое число (meshes[0].indexOffset)"},
    {"IntegerAsText", File::catalogue, "/meshes/0/vertexOffset", "5", "ожидалось целое число (meshes[0].vertexOffset)"},
    {"IntegerTwoToThe63", File::catalogue, "/meshes/0/indexCount", kTwoToThe63,
     "целое число не помещается в 64 бита (meshes[0].indexCount)"},
    {"IntegerBeyond64Bits", File::terminology, "/items/0/page", Json::parse("18446744073709551616"),
     "ожидалось целое число (items[0].page)"},
    {"TermNumberAsFloat", File::terminology, "/items/0/number", 7.0, "ожидалось целое число (items[0].number)"},
    {"MethodCountAsFloat", File::catalogue, "/terminology/primaryMethods/exact", 1.5,
     "ожидалось целое число (terminology.primaryMethods.exact)"},
    {"MethodsAsArray", File::catalogue, "/terminology/primaryMethods", Json::array(),
     "ожидался объект (terminology.primaryMethods)"},
    {"FlagAsNumber", File::catalogue, "/meshes/0/lumbosacral", 1, "ожидалось true или false (meshes[0].lumbosacral)"},
    {"FlagAsText", File::catalogue, "/meshes/0/lumbosacral", "true",
     "ожидалось true или false (meshes[0].lumbosacral)"},
    {"TextAsNumber", File::catalogue, "/meshes/0/id", 3168, "ожидалась строка (meshes[0].id)"},
    {"TextInArrayAsNumber", File::catalogue, "/limitations/1", 2, "ожидалась строка (limitations[1])"},
    {"TextInArrayNull", File::catalogue, "/concepts/0/meshIDs/0", nullptr, "нет значения (concepts[0].meshIDs[0])"},
    {"TextsAsText", File::catalogue, "/meshes/0/conceptIDs", "FMA13072", "ожидался массив (meshes[0].conceptIDs)"},
    {"OptionalTextAsNumber", File::catalogue, "/concepts/0/taID", 1120, "ожидалась строка (concepts[0].taID)"},
    {"OptionalTextAsFlag", File::catalogue, "/concepts/0/sideID", false, "ожидалась строка (concepts[0].sideID)"},
    {"OptionalTextAsArray", File::catalogue, "/concepts/0/sourceField", Json::array({"english"}),
     "ожидалась строка (concepts[0].sourceField)"},
    {"CoverageAsText", File::catalogue, "/terminology", "TA2", "ожидался объект (terminology)"},
    {"MeshesAsObject", File::catalogue, "/meshes", Json::object(), "ожидался массив (meshes)"},
    {"MeshAsText", File::catalogue, "/meshes/0", "FJ3168", "ожидался объект (meshes[0])"},
    {"TermAsArray", File::terminology, "/items/0", Json::array(), "ожидался объект (items[0])"},
    {"CatalogueAsArray", File::catalogue, "", Json::array(), "ожидался объект"},
    {"TerminologyNull", File::terminology, "", nullptr, "нет значения"},
    {"BoundsOneCorner", File::catalogue, "/meshes/0/bounds", {{1, 2, 3}}, "ожидались два угла (meshes[0].bounds)"},
    {"BoundsThreeCorners",
     File::catalogue,
     "/meshes/0/bounds",
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
     "ожидались два угла (meshes[0].bounds)"},
    {"BoundsEmpty", File::catalogue, "/meshes/0/bounds", Json::array(), "ожидались два угла (meshes[0].bounds)"},
    {"BoundsCornerOfTwo", File::catalogue, "/meshes/0/bounds/1", {4, 5}, "ожидались три числа (meshes[0].bounds[1])"},
    {"BoundsCornerOfFour",
     File::catalogue,
     "/meshes/0/bounds/0",
     {1, 2, 3, 4},
     "ожидались три числа (meshes[0].bounds[0])"},
    {"BoundsCornerAsNumber", File::catalogue, "/meshes/0/bounds/0", 1, "ожидался массив (meshes[0].bounds[0])"},
    {"BoundsCoordinateAsText", File::catalogue, "/meshes/0/bounds/0/2", "5",
     "ожидалось число (meshes[0].bounds[0][2])"},
    {"BoundsCoordinateNull", File::catalogue, "/meshes/0/bounds/1/0", nullptr, "нет значения (meshes[0].bounds[1][0])"},
    {"BoundsAsObject", File::catalogue, "/meshes/0/bounds", Json::object(), "ожидался массив (meshes[0].bounds)"},
};

class WrongType : public ::testing::TestWithParam<WrongValue> {};

TEST_P(WrongType, FailsTheWholeFileNamingTheValue) {
    Json json = GetParam().file == File::catalogue ? catalogueJSON() : terminologyJSON();
    // An empty pointer selects the root, so the whole document is replaced in the cases
    // CatalogueAsArray and TerminologyNull.
    json[Json::json_pointer(GetParam().pointer)] = GetParam().value;
    EXPECT_THAT([&] { decode(GetParam().file, json); }, ThrowsMessage<AtlasDataError>(GetParam().message));
}

// The names are used as they stand, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, WrongType, ::testing::ValuesIn(kWrongValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtlasDecoding, TextThatIsNotJSONFailsWithTheByte) {
    // Bytes are counted from 1, and text that ends too early is reported one past its end:
    // {"schema": with its trailing space has 11 bytes, so the fault is at 12. In the last case the
    // opening quote is byte 12 and the invalid byte is 13.
    const std::pair<std::string, std::string> cases[] = {
        {"", "текст не является JSON (байт 1)"},
        {"{\"schema\": ", "текст не является JSON (байт 12)"},
        {"[1,]", "текст не является JSON (байт 4)"},
        {"{\"schema\": \"\xff\"}", "текст не является JSON (байт 13)"},  // not UTF-8
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT([&] { AnatomyAtlas::decode(text); }, ThrowsMessage<AtlasDataError>(message)) << text;
        EXPECT_THAT([&] { AnatomyTerminology::decode(text); }, ThrowsMessage<AtlasDataError>(message)) << text;
    }
    // 1e400 is well-formed JSON but overflows a double, which is a different fault from bad
    // syntax, so the message carries no byte position.
    EXPECT_THAT([] { AnatomyAtlas::decode("[1e400]"); },
                ThrowsMessage<AtlasDataError>("текст JSON содержит слишком большое число"));
}

// ---- what decodes ----

TEST(AtlasDecoding, ACatalogueWithoutTerminologyHasNoCoverage) {
    // Leaving the key out and setting it to null must both give an empty optional, in contrast to
    // the required keys, where either one fails the file.
    Json absent = catalogueJSON();
    absent.erase("terminology");
    EXPECT_FALSE(AnatomyAtlas::decode(absent.dump()).terminology);
    Json null = catalogueJSON();
    null["terminology"] = nullptr;
    EXPECT_FALSE(AnatomyAtlas::decode(null.dump()).terminology);
}

TEST(AtlasDecoding, OptionalConceptKeysMissingOrNullAreAbsent) {
    Json json = catalogueJSON();
    Json& linked = json["concepts"][0];
    // Four of the seven optional keys are removed and the other three set to null, so both forms
    // are tested in one document.
    for (const char* key : {"taID", "sideID", "qualifier", "contextID"}) linked.erase(key);
    for (const char* key : {"digitID", "matchedEnglish", "sourceField"}) linked[key] = nullptr;
    // Copied out on purpose: the atlas is a temporary, and a reference to its concept would dangle
    // after this statement.
    const AnatomyConcept decoded = AnatomyAtlas::decode(json.dump()).concepts.at(0);
    EXPECT_EQ(decoded.id, "FMA13072");
    EXPECT_EQ(decoded.meshIDs, std::vector<std::string>{"FJ3168"});
    // Walks over pointers to avoid copying the optionals. The double dereference in the message is
    // evaluated only when the check fails, that is, when there is a value to print.
    for (const std::optional<std::string>* value :
         {&decoded.taID, &decoded.sideID, &decoded.qualifier, &decoded.contextID, &decoded.digitID,
          &decoded.matchedEnglish, &decoded.sourceField})
        EXPECT_FALSE(value->has_value()) << **value;
}

TEST(AtlasDecoding, UnknownKeysAnywhereAreIgnored) {
    Json catalogue = catalogueJSON();
    // Adding keys to the root while holding pointers to its members works because a plain Json
    // object is a std::map, whose insertions leave existing elements in place. An ordered_json
    // would not give that guarantee.
    for (Json* record : {&catalogue, &catalogue["meshes"][0], &catalogue["concepts"][0], &catalogue["terminology"]}) {
        (*record)["extra"] = Json::array({1, "two"});
        (*record)["unknownNull"] = nullptr;
    }
    // Compares with the decoding of the untouched document, so an extra key may neither fail the
    // file nor alter any field that equality covers.
    EXPECT_EQ(AnatomyAtlas::decode(catalogue.dump()), AnatomyAtlas::decode(catalogueJSON().dump()));

    Json terminology = terminologyJSON();
    terminology["extra"] = 1.5;
    terminology["items"][0]["number_text"] = "seven";
    EXPECT_EQ(AnatomyTerminology::decode(terminology.dump()), AnatomyTerminology::decode(terminologyJSON().dump()));
}

// The decoder checks the type and the 64-bit fit, nothing more. Code that uses offsets and counts
// cannot rely on decoding to have refused negative, zero or huge values.
TEST(AtlasDecoding, ValuesAreNotRangeChecked) {
    Json json = catalogueJSON();
    Json& mesh = json["meshes"][0];
    mesh["vertexOffset"] = std::numeric_limits<std::int64_t>::min();
    mesh["indexOffset"] = -1;
    mesh["vertexCount"] = 0;
    // The largest value accepted; one more is the IntegerTwoToThe63 case, which fails.
    mesh["indexCount"] = std::numeric_limits<std::int64_t>::max();
    const AnatomyMesh decoded = AnatomyAtlas::decode(json.dump()).meshes.at(0);
    EXPECT_EQ(decoded.vertexOffset, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(decoded.indexOffset, -1);
    EXPECT_EQ(decoded.vertexCount, 0);
    EXPECT_EQ(decoded.indexCount, std::numeric_limits<std::int64_t>::max());
}

TEST(AtlasDecoding, EmptyListsDecode) {
    Json json = catalogueJSON();
    // Empty arrays, not nulls: these keys are required, so null would fail the file.
    json["meshes"] = json["concepts"] = json["limitations"] = Json::array();
    json["terminology"]["primaryMethods"] = Json::object();
    const AnatomyAtlas atlas = AnatomyAtlas::decode(json.dump());
    EXPECT_TRUE(atlas.meshes.empty());
    EXPECT_TRUE(atlas.terminology->primaryMethods.empty());
}

// ---- derived values ----

TEST(AtlasMesh, TitleIsTheRussianNameOrElseTheEnglish) {
    AnatomyMesh mesh;
    mesh.english = "fifth lumbar vertebra";
    mesh.russian = "L5";
    EXPECT_EQ(mesh.title(), "L5");
    // An empty Russian name counts as absent, and the title falls back to the English one.
    mesh.russian.clear();
    EXPECT_EQ(mesh.title(), "fifth lumbar vertebra");
}

TEST(AtlasMesh, CenterIsTheMiddleOfTheBounds) {
    Json json = catalogueJSON();
    // Each coordinate is the mean of the two corners: (-10 + 10) / 2 = 0, (0 + 20) / 2 = 10 and (5
    // + 15) / 2 = 10.
    json["meshes"][0]["bounds"] = {{-10, 0, 5}, {10, 20, 15}};
    EXPECT_EQ(AnatomyAtlas::decode(json.dump()).meshes.at(0).center(), (AtlasPoint{0.0f, 10.0f, 10.0f}));
}

TEST(AtlasCatalogue, MeshByIdIsTheFirstInCatalogueOrder) {
    AnatomyAtlas atlas;
    atlas.meshes.resize(3);
    atlas.meshes[0].id = "FJ3217";
    atlas.meshes[1].id = "FJ3168";
    atlas.meshes[2].id = "FJ3168";
    // Ids may repeat, and the lower index wins. The result points into atlas.meshes itself, so it
    // holds only as long as that vector is not resized; an unknown id gives nullptr.
    EXPECT_EQ(atlas.mesh("FJ3168"), &atlas.meshes[1]);
    EXPECT_EQ(atlas.mesh("FJ3217"), &atlas.meshes[0]);
    EXPECT_EQ(atlas.mesh("FJ3165"), nullptr);
}

TEST(AtlasTerm, SearchableJoinsTheTextsInOrderWithCaseKept) {
    const AnatomyTerminology terminology = AnatomyTerminology::decode(terminologyJSON().dump());
    // Six texts joined by single spaces; number, part and page are left out. A search that ignores
    // case has to fold the case itself.
    EXPECT_EQ(terminology.items.at(0).searchable(), "TA2:7 Dexter dextra Right Right (US) right side");
    // Empty texts are not skipped, so a blank term still yields the five separators.
    EXPECT_EQ(AnatomyTerm{}.searchable(), "     ");
}

}  // namespace

}  // namespace varnholt
