// The files of a record projection: merging repeated mentions of one path, the uploaded
// evidence documents of chart entries, and the rule every file name passes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_file_name.h"
#include "cabinet/projection.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using projection_checks::failureOf;

// Projections are filled by attach() and collectEvidence(), and the files they end with, or the
// failure they throw, are compared with tables. Files are keyed by path: a repeated mention is
// merged into the first or refused as an integrity failure. Collected evidence follows the same
// merging, so two ids that differ in letter case meet at one path. The digests here are 64
// lower-case hexadecimal digits, the only form of digest the evidence rows accept. The last test
// checks the file name rule on its own, without a projection.
const std::string kDigestA(64, 'a');
const std::string kDigestB(64, 'b');

// Builds one mention in the order name, path, size, digest; the size and the digest may each be
// absent.
CabinetFile file(std::string name, std::string path, std::optional<int64_t> bytes,
                 std::optional<std::string> sha256) {
    return CabinetFile{std::move(name), std::move(path), bytes, std::move(sha256)};
}

// The mentions are attached in order. Either the merged list or a failure is expected; when a
// failure is set, the list is not compared.
struct AttachCase {
    const char* label;
    std::vector<CabinetFile> mentions;
    std::vector<CabinetFile> expected;  // when the mentions merge
    std::optional<CabinetFailure> failure;
};

TEST(ProjectionFiles, MergesMentionsOfOnePath) {
    const CabinetFile first = file("первый", "/p/1/", 10, std::nullopt);
    const CabinetFile other = file("другой", "/p/2/", std::nullopt, kDigestB);
    // Sizes must agree exactly, and absent is a value of its own: 10 against none fails even when
    // the later mention brings a digest, and so does none against 0. With equal sizes, a first
    // digest replaces the whole mention, name included, but keeps its place in the list. Two
    // different digests for one path are refused, as they cannot describe the same content.
    const AttachCase cases[] = {
        {"distinct paths in order of first finding",
         {first, other, file("третий", "/p/3/", 0, std::nullopt)},
         {first, other, file("третий", "/p/3/", 0, std::nullopt)},
         std::nullopt},
        {"a later digest replaces the mention in its place",
         {first, other, file("второе имя", "/p/1/", 10, kDigestA)},
         {file("второе имя", "/p/1/", 10, kDigestA), other},
         std::nullopt},
        {"a later mention without a digest changes nothing",
         {first, file("второе имя", "/p/1/", 10, std::nullopt)},
         {first},
         std::nullopt},
        {"an earlier digest stays when the later has none",
         {file("с суммой", "/p/1/", std::nullopt, kDigestA), file("без суммы", "/p/1/", std::nullopt, std::nullopt)},
         {file("с суммой", "/p/1/", std::nullopt, kDigestA)},
         std::nullopt},
        {"the same digest again keeps the first name",
         {file("с суммой", "/p/1/", 5, kDigestA), file("повтор", "/p/1/", 5, kDigestA)},
         {file("с суммой", "/p/1/", 5, kDigestA)},
         std::nullopt},
        {"two digests", {file("a", "/p/1/", std::nullopt, kDigestA), file("b", "/p/1/", std::nullopt, kDigestB)},
         {}, CabinetFailure::integrity},
        {"sizes differ", {file("a", "/p/1/", 10, std::nullopt), file("b", "/p/1/", 11, std::nullopt)},
         {}, CabinetFailure::integrity},
        {"a size only once", {file("a", "/p/1/", 10, std::nullopt), file("b", "/p/1/", std::nullopt, kDigestA)},
         {}, CabinetFailure::integrity},
        {"a size only later", {file("a", "/p/1/", std::nullopt, std::nullopt), file("b", "/p/1/", 0, std::nullopt)},
         {}, CabinetFailure::integrity},
    };
    for (const AttachCase& c : cases) {
        // A new projection for every row, since files left from an earlier row would merge with
        // paths used again here.
        Projection projection;
        const std::optional<CabinetFailure> failure = failureOf([&] {
            // The first refused mention throws out of this loop, so later mentions of the row are
            // not attached.
            for (const CabinetFile& mention : c.mentions) projection.attach(mention);
        });
        EXPECT_EQ(failure, c.failure) << c.label;
        if (!c.failure) {
            EXPECT_EQ(projection.files(), c.expected) << c.label;
        }
    }
}

// The second mention replaces the first, and the third must then be compared with the replacement.
// Had the path still led to the first mention, which has no digest, kDigestB would be accepted and
// no failure would come.
TEST(ProjectionFiles, MergedFileIsFoundAgainUnderItsPath) {
    Projection projection;
    projection.attach(file("a", "/p/1/", std::nullopt, std::nullopt));
    projection.attach(file("b", "/p/1/", std::nullopt, kDigestA));
    EXPECT_EQ(failureOf([&] { projection.attach(file("c", "/p/1/", std::nullopt, kDigestB)); }),
              CabinetFailure::integrity);
}

// The same id as kDocumentLower in upper case; rows use the pair to show that both spellings lead
// to one file.
constexpr const char* kDocument = "0F8E2A4C-1B3D-4E5F-8A9B-0C1D2E3F4A5B";
constexpr const char* kDocumentLower = "0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* kOtherDocument = "7d1c9e20-5a4b-4c3d-9e8f-1a2b3c4d5e6f";

// The file expected for an uploaded document: the title given to collectEvidence, the first eight
// characters of the id, and a path under patient 42. For kDocumentLower the name is "Осмотр ·
// 0f8e2a4c". The id must be passed in lower case, as that is the form the projection writes.
// Evidence carries no size, so that stays absent.
CabinetFile evidenceFile(const std::string& document, std::optional<std::string> sha256) {
    return file("Осмотр · " + document.substr(0, 8), "/doctor/patients/42/documents/" + document + "/",
                std::nullopt, std::move(sha256));
}

// One evidence item of the kind that is collected. The digest is taken as JSON, not as text, so
// that rows can also pass a wrong type such as 7.
json upload(const char* id, json sha256 = nullptr) {
    json item = {{"kind", "upload"}, {"id", id}};
    // A null argument leaves the member out altogether; the row for a digest written as null
    // therefore spells its item by hand.
    if (!sha256.is_null()) item["sha256"] = sha256;
    return item;
}

// A record value and what the search should find in it, or the failure it should end with.
struct EvidenceCase {
    const char* label;
    json value;
    std::vector<CabinetFile> expected;
    std::optional<CabinetFailure> failure;
};

TEST(ProjectionFiles, CollectsUploadedEvidence) {
    // Checks apply once an item's kind is exactly "upload": "Upload", 1 or no kind skips the item,
    // whatever its id. The failure tells what was wrong: a list or id of the wrong form is a
    // format failure, a malformed or conflicting digest an integrity failure. The braces round
    // upload(...) make a list of one item; the row "evidence an object" leaves them out.
    const EvidenceCase cases[] = {
        {"upper-case id made lower", {{"evidence", {upload(kDocument, kDigestA)}}},
         {evidenceFile(kDocumentLower, kDigestA)}, std::nullopt},
        {"a null digest is none",
         {{"evidence", {{{"kind", "upload"}, {"id", kDocumentLower}, {"sha256", nullptr}}}}},
         {evidenceFile(kDocumentLower, std::nullopt)}, std::nullopt},
        {"no digest member", {{"evidence", {upload(kDocumentLower)}}},
         {evidenceFile(kDocumentLower, std::nullopt)}, std::nullopt},
        {"items of another or no kind skipped, however malformed",
         {{"evidence",
           {{{"kind", "image"}, {"id", "nonsense"}}, {{"id", kOtherDocument}}, {{"kind", 1}}, {{"kind", "Upload"}},
            upload(kDocumentLower)}}},
         {evidenceFile(kDocumentLower, std::nullopt)}, std::nullopt},
        {"found in nested objects and arrays",
         json::array({{{"exam", {{"parts", json::array({{{"evidence", {upload(kOtherDocument)}}}})}}}}}),
         {evidenceFile(kOtherDocument, std::nullopt)}, std::nullopt},
        {"evidence beside evidence in a nested member",
         {{"evidence", {upload(kDocumentLower)}}, {"more", {{"evidence", {upload(kDocumentLower, kDigestA)}}}}},
         {evidenceFile(kDocumentLower, kDigestA)}, std::nullopt},
        {"an empty list", {{"evidence", json::array()}}, {}, std::nullopt},
        {"scalars hold none", "evidence", {}, std::nullopt},
        {"a later digest wins", {{"evidence", {upload(kDocumentLower), upload(kDocument, kDigestA)}}},
         {evidenceFile(kDocumentLower, kDigestA)}, std::nullopt},
        {"two digests", {{"evidence", {upload(kDocumentLower, kDigestA), upload(kDocument, kDigestB)}}}, {},
         CabinetFailure::integrity},
        {"evidence null", {{"evidence", nullptr}}, {}, CabinetFailure::format},
        {"evidence an object", {{"evidence", upload(kDocumentLower)}}, {}, CabinetFailure::format},
        {"evidence text", {{"evidence", "x"}}, {}, CabinetFailure::format},
        {"evidence holding no object", {{"evidence", {upload(kDocumentLower), 5}}}, {}, CabinetFailure::format},
        {"an id that is no UUID", {{"evidence", {upload("0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5b")}}}, {},
         CabinetFailure::format},
        {"no id", {{"evidence", {{{"kind", "upload"}}}}}, {}, CabinetFailure::format},
        {"an upper-case digest", {{"evidence", {upload(kDocumentLower, std::string(64, 'A'))}}}, {},
         CabinetFailure::integrity},
        {"a short digest", {{"evidence", {upload(kDocumentLower, std::string(63, 'a'))}}}, {},
         CabinetFailure::integrity},
        {"a digest that is no text", {{"evidence", {upload(kDocumentLower, 7)}}}, {}, CabinetFailure::integrity},
    };
    for (const EvidenceCase& c : cases) {
        Projection projection;
        // 42 and "Осмотр" must match what evidenceFile writes into its path and name; the last
        // argument is the depth at which the search begins.
        const std::optional<CabinetFailure> failure =
            failureOf([&] { projection.collectEvidence(c.value, 42, "Осмотр", 0); });
        EXPECT_EQ(failure, c.failure) << c.label;
        if (!c.failure) {
            EXPECT_EQ(projection.files(), c.expected) << c.label;
        }
        // Checked after failures too: collecting evidence adds files, never rows.
        EXPECT_TRUE(projection.rows().empty()) << c.label;
    }
}

TEST(ProjectionFiles, SearchesEvidenceUpToDepthThirtyOne) {
    // The evidence list itself and its items lie below the deepest object searched.
    const auto inObjects = [](json value) { return json{{"inner", std::move(value)}}; };
    const auto inArrays = [](json value) { return json::array({std::move(value)}); };
    // The two lambdas have different types; std::function gives them one, so objects and arrays go
    // through the same checks.
    for (const auto& wrap : {std::function<json(json)>(inObjects), std::function<json(json)>(inArrays)}) {
        // Wraps the object that holds the evidence list `depth` times, which puts that object at
        // exactly this depth when the search starts at 0.
        const auto buried = [&](int depth) {
            json value = {{"evidence", {upload(kDocumentLower)}}};
            for (int level = 0; level < depth; ++level) value = wrap(std::move(value));
            return value;
        };
        Projection projection;
        // At 31 the object is still searched, and the list and item further down do not count
        // against the bound.
        EXPECT_EQ(failureOf([&] { projection.collectEvidence(buried(31), 42, "Осмотр", 0); }), std::nullopt);
        EXPECT_EQ(projection.files(), std::vector{evidenceFile(kDocumentLower, std::nullopt)});
        // The file found before is still in this projection, so only the failure is checked here.
        EXPECT_EQ(failureOf([&] { projection.collectEvidence(buried(32), 42, "Осмотр", 0); }),
                  CabinetFailure::format);
    }
}

// Only the exact names "." and ".." are refused for their dots; "..." and "a..b" pass. A no-break
// space is allowed, as it shows as a space, while characters that do not show or that change the
// display are refused: U+200B has no width, and U+202E reverses the order of what follows, so the
// name seen would differ from the real one. Bytes that are not valid UTF-8 are refused as well.
// The "bom" literal is split because "b" would otherwise be read as part of the hex escape.
TEST(ProjectionFiles, FileNameRule) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Выписка.pdf", true},
        {"МРТ поясницы 2026.zip", true},
        {"..pdf", true},
        {"a..b", true},
        {"...", true},
        {"неразрывный\u00A0пробел", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/", false},
        {"a\\b", false},
        {"строка\nперевод", false},
        {"таб\tуляция", false},
        {"a\x7F", false},
        {"нулевой\u200Bпробел", false},
        {"мягкий\u00ADперенос", false},
        {"next\u0085line", false},
        {"обратно\u202Etxt.exe", false},
        {"\xEF\xBB\xBF" "bom", false},
        {"не \xD0 UTF-8", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeCabinetFileName(c.name), c.safe) << c.name;
    // The length is given because a view made from a plain literal ends at the first zero byte and
    // would hold just "a".
    EXPECT_FALSE(isSafeCabinetFileName(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace varnholt
