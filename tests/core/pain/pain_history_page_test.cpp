// A page of the pain history checked against the page that was asked for: taken whole or
// refused, and a body that does not match the records fails its decoding.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pain/pain_history.h"
#include "pain_bodies.h"
#include "support/strict_json.h"

namespace varnholt {
namespace {

using namespace pain_bodies;
using nlohmann::json;

// These tests give PainHistory::page a body and the number of the page asked for. Reading comes
// first and raises StrictJsonError when the JSON or its types are wrong; a body that reads well
// but breaks a rule for pages raises Error with invalidPage. A page that passes both is returned
// with its items in order and its links. This helper supplies as many distinct, valid identifiers
// as a case needs, numbered from 1.
std::vector<std::string> versions(int count) {
    std::vector<std::string> ids;
    for (int version = 1; version <= count; ++version) ids.push_back(mapVersion(version));
    return ids;
}

// The page asked for must lie in 1 to 200 and hold at most 24 items with valid, distinct
// identifiers. A link, where present, must name the direct neighbour: page 5 takes next 6 and
// previous 4 and nothing else. The neighbour must itself lie in the range, so page 1 refuses
// previous 0 and page 200 refuses next 201. With the diary not allowed, an observation among the
// items is refused.
TEST(PainHistoryPage, Acceptance) {
    const struct {
        const char* what;
        int64_t number;
        std::vector<std::string> ids;
        bool diaryAllowed;
        std::optional<int64_t> next;
        std::optional<int64_t> previous;
        bool accepted;
    } cases[] = {
        {"an empty page", 1, {}, true, std::nullopt, std::nullopt, true},
        {"24 items", 1, versions(24), true, 2, std::nullopt, true},
        {"25 items", 1, versions(25), true, 2, std::nullopt, false},
        {"a repeated id", 1, {mapVersion(1), kObservation, mapVersion(1)}, true, std::nullopt, std::nullopt, false},
        {"an invalid id",
         1,
         {mapVersion(1), std::string("draft:") + kMap + ":07"},
         true,
         std::nullopt,
         std::nullopt,
         false},
        {"versions only without the diary", 1, versions(3), false, std::nullopt, std::nullopt, true},
        {"an observation without the diary",
         1,
         {mapVersion(1), kObservation},
         false,
         std::nullopt,
         std::nullopt,
         false},
        {"both forms with the diary", 1, {kObservation, mapVersion(1)}, true, std::nullopt, std::nullopt, true},
        {"page 1, previous 0", 1, {}, true, std::nullopt, 0, false},
        {"page 1, next 2", 1, {}, true, 2, std::nullopt, true},
        {"page 1, next 3", 1, {}, true, 3, std::nullopt, false},
        {"page 5, next 6 and previous 4", 5, {}, true, 6, 4, true},
        {"page 5, next 7", 5, {}, true, 7, 4, false},
        {"page 5, next 5", 5, {}, true, 5, std::nullopt, false},
        {"page 5, previous 3", 5, {}, true, 6, 3, false},
        {"page 5, previous 6", 5, {}, true, std::nullopt, 6, false},
        {"page 200, next 201", 200, {}, true, 201, 199, false},
        {"page 200, previous 199", 200, {}, true, std::nullopt, 199, true},
        {"page 0 asked for", 0, {}, true, std::nullopt, std::nullopt, false},
        {"page 201 asked for", 201, {}, true, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        json body = page(c.ids, c.diaryAllowed);
        // A link without a value is left out of the body altogether. A null link is covered by
        // ItemsAsSent.
        if (c.next) body["next"] = *c.next;
        if (c.previous) body["previous"] = *c.previous;
        try {
            const PainHistory::Page decoded = PainHistory::page(body.dump(), c.number);
            EXPECT_TRUE(c.accepted) << c.what;
            // The count shows that nothing was silently removed. A page with one bad identifier is
            // refused as a whole, not shortened by an item.
            EXPECT_EQ(decoded.items.size(), c.ids.size()) << c.what;
            EXPECT_EQ(decoded.next, c.next) << c.what;
            EXPECT_EQ(decoded.previous, c.previous) << c.what;
        } catch (const PainHistory::Error& error) {
            EXPECT_FALSE(c.accepted) << c.what;
            // The rules share one failure value, so a caller cannot tell from it which of them was
            // broken.
            EXPECT_EQ(error.failure(), PainHistory::Failure::invalidPage) << c.what;
        }
    }
}

// Two items are decoded: one with just the required members, one with the optional ones. Members
// that are not known, in an item or inside a quality, are passed over without an error.
TEST(PainHistoryPage, ItemsAsSent) {
    json item = details(kObservation);
    // Null for history_at must read like a missing member. The qualities keep their order, and the
    // extra note in the second one has no effect.
    item.update({{"stored_at", "2025-03-14T06:05:00Z"},
                 {"observed_at", "2025-03-13T21:00:00.500+03:00"},
                 {"history_at", nullptr},
                 {"pose", "стоя"},
                 {"place", "дома"},
                 {"text", "Ноет к вечеру"},
                 {"circumstances", "после работы"},
                 {"atlas_model", "female"},
                 {"qualities", {{{"label", "жгучая"}}, {{"label", "ноющая"}, {"note", "ignored"}}}},
                 {"intensity", 6.5},
                 {"unknown", {1, 2, 3}}});
    // The two links are absent in different ways, next by being left out and previous by being
    // null. Both must come out empty.
    const json body = {{"items", {details(mapVersion(2)), item}}, {"diary_allowed", true}, {"previous", nullptr}};

    const PainHistory::Page decoded = PainHistory::page(body.dump(), 1);
    // The items are read by index below, so the test stops here when the count is wrong.
    ASSERT_EQ(decoded.items.size(), 2U);
    // Everything but the identifier and the kind stays at its default, so the comparison also
    // proves that no optional member was given a value by the decoder.
    PainHistory::Details plain;
    plain.id = mapVersion(2);
    plain.kind = "map_revision";
    EXPECT_EQ(decoded.items[0], plain);
    const PainHistory::Details expected{
        .id = kObservation,
        .kind = "map_revision",
        .storedAt = "2025-03-14T06:05:00Z",
        .observedAt = "2025-03-13T21:00:00.500+03:00",
        .historyAt = std::nullopt,
        .pose = "стоя",
        .place = "дома",
        .text = "Ноет к вечеру",
        .circumstances = "после работы",
        .atlasModel = "female",
        .qualities = std::vector<PainHistory::Quality>{{"жгучая"}, {"ноющая"}},
        .intensity = 6.5,
    };
    EXPECT_EQ(decoded.items[1], expected);
    EXPECT_FALSE(decoded.next);
    EXPECT_FALSE(decoded.previous);
    EXPECT_TRUE(decoded.diaryAllowed);
}

// Required members may be neither missing nor null, and no type is converted: 1 is not true, and
// "2" is not a page number. The value 2.0 would be the right next page after 1, so its refusal
// comes from the way it is written.
TEST(PainHistoryPage, BodiesThatDoNotDecode) {
    const auto changed = [](auto change) {
        json body = page({mapVersion(1)});
        change(body);
        return body.dump();
    };
    // The extra member is unknown and would be ignored, yet its depth still counts. The object is
    // one level and the 64 arrays bring it to 65.
    std::string deep = "{\"items\":[],\"diary_allowed\":true,\"extra\":";
    deep += std::string(64, '[') + std::string(64, ']') + "}";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"no diary_allowed", changed([](json& body) { body.erase("diary_allowed"); })},
        {"diary_allowed null", changed([](json& body) { body["diary_allowed"] = nullptr; })},
        {"diary_allowed 1", changed([](json& body) { body["diary_allowed"] = 1; })},
        {"no items", changed([](json& body) { body.erase("items"); })},
        {"items an object", changed([](json& body) { body["items"] = json::object(); })},
        {"next 2.0", changed([](json& body) { body["next"] = 2.0; })},
        {"next \"2\"", changed([](json& body) { body["next"] = "2"; })},
        {"an item without kind", changed([](json& body) { body["items"][0].erase("kind"); })},
        {"an item id null", changed([](json& body) { body["items"][0]["id"] = nullptr; })},
        {"an item id number", changed([](json& body) { body["items"][0]["id"] = 7; })},
        {"intensity text", changed([](json& body) { body["items"][0]["intensity"] = "6"; })},
        {"a quality without label", changed([](json& body) { body["items"][0]["qualities"] = {json::object()}; })},
        {"qualities of texts", changed([](json& body) { body["items"][0]["qualities"] = {"жгучая"}; })},
        {"stored_at a number", changed([](json& body) { body["items"][0]["stored_at"] = 20250314; })},
        {"an array", "[]"},
        {"no JSON", "{\"items\": [,]}"},
        {"nested 65 deep", deep},
    };
    for (const auto& c : cases) {
        // Page 1 is a valid request, so the failure must come from the body, and it must be
        // StrictJsonError rather than invalidPage.
        EXPECT_THROW(PainHistory::page(c.body, 1), StrictJsonError) << c.what;
    }
    // One level less is read like any other unknown member.
    std::string shallow = "{\"items\":[],\"diary_allowed\":true,\"extra\":";
    // The object and 63 arrays make 64 levels, the deepest nesting accepted.
    shallow += std::string(63, '[') + std::string(63, ']') + "}";
    EXPECT_NO_THROW(PainHistory::page(shallow, 1));
}

}  // namespace
}  // namespace varnholt
