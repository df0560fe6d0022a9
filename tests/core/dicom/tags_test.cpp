// The flat attribute block against the sorted map of strings it replaced: for every case
// the same keys in the same order, the same values, the same refusal of a repeated key,
// the same answer for keys it does not hold and the same equality.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_tags.h"

namespace varnholt {

namespace {

using Reference = std::map<std::string, std::string, std::less<>>;
using Added = std::vector<std::pair<std::string, std::string>>;

// The pairs stay in a vector because a map would drop a repeated key and lose the arrival order,
// and both are what some cases are about.
struct TagsCase {
    const char* name;
    Added added;  // in the order the reader hands them over
};

// Built on the first call and shared by reference afterwards. The equality and overlay tests pair
// the list with itself, so a new case is also checked against the others there. The last two cases
// are variants of the one with empty values: the same attributes reordered, which must compare
// equal, and 00100010 holding a space instead of nothing, which must not.
const std::vector<TagsCase>& cases() {
    static const std::vector<TagsCase> all = {
        {"nothing", {}},
        {"one attribute", {{"00100010", "Ivanov^Petr"}}},
        {"empty values first, in the middle and last",
         {{"00080005", ""}, {"00080060", "CT"}, {"00100010", ""}, {"00100020", "P1"}, {"7fe00010", ""}}},
        {"keys out of order", {{"00280011", "512"}, {"00080060", "MR"}, {"00200032", "0\\0\\1"}, {"00100010", "A"}}},
        {"a repeated key", {{"00080060", "CT"}, {"00100010", "A"}, {"00080060", "MR"}}},
        {"a key repeated next to itself", {{"00100010", "A"}, {"00100010", "A"}}},
        {"keys that are prefixes of each other", {{"0010", "short"}, {"00100010", "long"}, {"001000", "mid"}}},
        {"keys outside the hex form", {{"odd", "B"}, {"0010ABCD", "A"}, {"", "empty key"}}},
        {"bytes above ASCII sort after it", {{"\xd0\x9f", "Cyrillic"}, {"z", "Latin"}, {"00100010", "Пётр"}}},
        {"values that look like keys", {{"00100010", "00100020"}, {"00100020", ""}}},
        {"the same attributes in another order", {{"00100020", "P1"}, {"00080060", "CT"}, {"00100010", ""},
                                                  {"7fe00010", ""}, {"00080005", ""}}},
        {"one value differs", {{"00080005", ""}, {"00080060", "CT"}, {"00100010", " "}, {"00100020", "P1"},
                               {"7fe00010", ""}}},
    };
    return all;
}

// What the map made of the same additions: nothing when a key came twice.
std::optional<Reference> referenceOf(const Added& added) {
    Reference map;
    // emplace leaves an existing key alone and reports false whatever the value is, so 00100010
    // added twice with the same "A" is refused just like CT followed by MR.
    for (const auto& [key, value] : added)
        if (!map.emplace(key, value).second) return std::nullopt;
    return map;
}

// Empty when the builder refuses the additions. Callers that dereference the result unchecked must
// first know that no key repeats, either from referenceOf or because the pairs come out of a map.
std::optional<DICOMTags> built(const Added& added) {
    DICOMTags::Builder builder;
    for (const auto& [key, value] : added) builder.add(key, value);
    return std::move(builder).finish();
}

// Keeps the order of iteration, so comparing two such lists checks the sorting of the keys as well
// as the values.
Added contents(const DICOMTags& tags) {
    Added all;
    for (const auto& [key, value] : tags) all.emplace_back(key, value);
    return all;
}

Added contents(const Reference& map) { return {map.begin(), map.end()}; }

// Every key the case holds, and keys near them that it does not.
std::vector<std::string> probes(const Added& added) {
    // The fixed probes cover both ends of the order: the empty string sorts before any other key,
    // and \xff sorts after the keys of the cases because std::string compares bytes as unsigned.
    std::vector<std::string> keys = {"", "0", "00100010", "00100011", "ffffffff", "\xff"};
    for (const auto& [key, value] : added) {
        keys.push_back(key);
        // Neighbours one character longer and one shorter, such as 00100 and 001 for 0010, would
        // expose a lookup that compares only a prefix. A probe may turn out to be a held key,
        // which does no harm because the expected answer is looked up in the map.
        keys.push_back(key + "0");
        if (!key.empty()) keys.push_back(key.substr(0, key.size() - 1));
    }
    return keys;
}

// The map is the authority here. Probes are drawn from it and not from the tags, so an attribute
// that the block has lost is still asked for.
void expectSameAnswers(const DICOMTags& tags, const Reference& map, const std::string& name) {
    EXPECT_EQ(contents(tags), contents(map)) << name;
    EXPECT_EQ(tags.size(), map.size()) << name;
    EXPECT_EQ(tags.empty(), map.empty()) << name;
    for (const auto& key : probes(contents(map))) {
        const auto found = map.find(key);
        // A held key with an empty value must give an empty view, while a missing key gives
        // nullopt; the two must not be confused. The view points into the map's own string, which
        // stays unchanged during the loop.
        const std::optional<std::string_view> expected =
            found == map.end() ? std::nullopt : std::optional<std::string_view>(found->second);
        EXPECT_EQ(tags.find(key), expected) << name << ": " << key;
        EXPECT_EQ(findTag(tags, key), expected) << name << ": " << key;
        EXPECT_EQ(tags.contains(key), map.contains(key)) << name << ": " << key;
        // A missing key is an exception for at but an ordinary empty result for find, the same
        // split that std::map makes between its at and end().
        if (expected)
            EXPECT_EQ(tags.at(key), *expected) << name << ": " << key;
        else
            EXPECT_THROW(tags.at(key), std::out_of_range) << name << ": " << key;
    }
}

}  // namespace

TEST(DICOMTags, AnswersAsTheSortedMapDid) {
    for (const auto& c : cases()) {
        const auto reference = referenceOf(c.added);
        const auto tags = built(c.added);
        // Stops the whole test at the first disagreement, which is what makes it valid to
        // dereference the reference below after testing only the tags.
        ASSERT_EQ(tags.has_value(), reference.has_value()) << c.name;
        if (tags) expectSameAnswers(*tags, *reference, c.name);
    }
}

TEST(DICOMTags, EqualExactlyWhenTheMapsAreEqual) {
    // Runs over ordered pairs, so each comparison is made both ways round and each case also meets
    // a second, separately built copy of itself.
    for (const auto& a : cases())
        for (const auto& b : cases()) {
            const auto mapA = referenceOf(a.added), mapB = referenceOf(b.added);
            // A case with a repeated key yields no block, so there is nothing to compare.
            if (!mapA || !mapB) continue;
            EXPECT_EQ(*built(a.added) == *built(b.added), *mapA == *mapB) << a.name << " / " << b.name;
        }
}

TEST(DICOMTags, ChangesAnswerAsTheMapsChanges) {
    // Each change made to every case that has no repeated key, on both sides.
    struct Change {
        const char* name;
        std::function<void(DICOMTags&)> tags;
        std::function<void(Reference&)> map;
    };
    // The table reaches insertion at both ends, replacement, and removal of held and missing keys.
    // The last change reads one entry while writing another: the right side of the assignment is
    // evaluated first, so 00100020 may be inserted after 00100010 has been looked up, and the
    // value must still arrive intact.
    const std::vector<Change> changes = {
        {"set a new first key", [](DICOMTags& t) { t.set("0000", "x"); }, [](Reference& m) { m["0000"] = "x"; }},
        {"set a new last key", [](DICOMTags& t) { t["zzzz"] = "x"; }, [](Reference& m) { m["zzzz"] = "x"; }},
        {"replace a value", [](DICOMTags& t) { t["00100010"] = "Petrov"; },
         [](Reference& m) { m["00100010"] = "Petrov"; }},
        {"replace a value with an empty one", [](DICOMTags& t) { t.set("00080060", ""); },
         [](Reference& m) { m["00080060"] = ""; }},
        {"add only when absent", [](DICOMTags& t) { t.try_emplace("00100010", "kept?"); },
         [](Reference& m) { m.try_emplace("00100010", "kept?"); }},
        {"erase a key", [](DICOMTags& t) { t.erase("00100010"); }, [](Reference& m) { m.erase("00100010"); }},
        {"erase a missing key", [](DICOMTags& t) { t.erase("12345678"); }, [](Reference& m) { m.erase("12345678"); }},
        {"set one value from another", [](DICOMTags& t) { t["00100010"] = "A"; t["00100020"] = t["00100010"]; },
         [](Reference& m) { m["00100010"] = "A"; m["00100020"] = m["00100010"]; }},
    };
    for (const auto& c : cases()) {
        auto reference = referenceOf(c.added);
        if (!reference) continue;
        for (const auto& change : changes) {
            // Fresh copies for each change, so that one edit never builds on the result of
            // another.
            DICOMTags tags = *built(c.added);
            Reference map = *reference;
            change.tags(tags);
            change.map(map);
            expectSameAnswers(tags, map, std::string(c.name) + ", " + change.name);
            // An edited block must also equal one built in a single pass from the final contents,
            // so the history of edits must not show in a comparison.
            EXPECT_EQ(tags, *built(contents(map))) << c.name << ", " << change.name;
        }
    }
}

TEST(DICOMTags, InitializerListKeepsTheFirstOfARepeatedKeyAsTheMapDid) {
    // Unlike the builder, which refuses a repeated key, the initializer list accepts it and the
    // later value is dropped, so 00100010 must read "first".
    const DICOMTags tags = {{"00100010", "first"}, {"00080060", "CT"}, {"00100010", "second"}};
    const Reference map = {{"00100010", "first"}, {"00080060", "CT"}, {"00100010", "second"}};
    expectSameAnswers(tags, map, "initializer list");
}

TEST(DICOMTags, FrameValuesOverlayTheDocumentsAsTheMapDid) {
    // Every case as the document's attributes under every case as one frame's values.
    for (const auto& whole : cases())
        for (const auto& frame : cases()) {
            const auto wholeMap = referenceOf(whole.added), frameMap = referenceOf(frame.added);
            if (!wholeMap || !frameMap) continue;
            Reference merged = *wholeMap;
            // Assignment overwrites, where emplace would keep the document's value. An empty frame
            // value wins too: Ivanov^Petr under a frame holding an empty 00100010 becomes empty.
            for (const auto& [key, value] : *frameMap) merged[key] = value;

            DICOMDocument document;
            document.tags = *built(whole.added);
            // Frame 0 has an empty block and frame 1 has the values, so one document shows both
            // the merged answer and the untouched one, and a mixed-up frame index would be
            // noticed.
            document.frameTags = {DICOMTags{}, *built(frame.added)};
            const std::string name = std::string(whole.name) + " under " + frame.name;
            expectSameAnswers(document.attributes(1), merged, name);
            expectSameAnswers(document.attributes(0), *wholeMap, name + " (frame without values)");
        }
}

}  // namespace varnholt
