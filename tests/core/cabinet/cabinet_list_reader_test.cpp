// One page of a cabinet list: the entries of each kind, the items refused, duplicates,
// the cursors of charts and projects, and the "limited" flag.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_pages.h"
#include "cabinet_replies.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using cabinet_replies::kSubject;
using nlohmann::json;
using projection_checks::failureOf;

// The UUID contains letters, so its upper-case copy in the tests below is a different string for
// the same case.
constexpr char kCase[] = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b";
// A well-formed UUID, so that a path or id built from it is refused for naming another case and
// not for its form.
constexpr char kOtherCase[] = "7d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e";
constexpr char kGrant[] = "c0ffee00-1234-4abc-9def-0123456789ab";

/// A page of `kind` about kSubject (plans as preparation replies) with `items` and `extra` members.
std::string page(CabinetKind kind, const json& items, json extra = json::object()) {
    // The items go under the kind's raw name and replace a member of that name in `extra`. The
    // reader looks for them under the same name, so building a page with one kind and reading it
    // with another finds no items.
    extra[std::string(rawValue(kind))] = items;
    return kind == CabinetKind::plans ? cabinet_replies::preparation(std::move(extra))
                                      : cabinet_replies::nativeAboutSubject(std::move(extra));
}

// Builds the page and reads it back as the same kind for the matching subject, so a failure comes
// from the items or the extra members.
CabinetList read(CabinetKind kind, const json& items, json extra = json::object()) {
    return readCabinetList(page(kind, items, std::move(extra)), kind, std::string(kSubject));
}

// Gives the failure that reading throws, or nothing when the page is accepted; the list itself is
// dropped.
std::optional<CabinetFailure> failureReading(CabinetKind kind, const json& items, json extra = json::object()) {
    return failureOf([&] { read(kind, items, std::move(extra)); });
}

// A valid item whose fields agree with each other: case_id, detail_path and id all name kCase. A
// test changes one field to break that agreement. The spaces around the name check trimming.
json assignedCase(json changes = json::object()) {
    json item = {
        {"kind", "assigned_case"},
        {"name", " Иванов Иван "},
        {"diagnosis", "Грыжа L5–S1"},
        {"case_id", kCase},
        {"detail_path", std::string("/api/native/v1/doctor/cases/") + kCase + "/"},
        {"id", std::string("case:") + kCase},
        {"visits", json::array({{{"date", "2026-03-01"}}, {{"date", "2026-02-01"}}})},
    };
    // update replaces whole top-level members and adds new ones. A null in `changes` is stored as
    // null and does not remove the member; a test that needs the member gone has to erase it.
    item.update(changes);
    return item;
}

// Here grant_id and atlas_path must name the same grant, while id carries a patient number of its
// own. The empty diagnosis checks that the subtitle leaves it out.
json sharedAtlas(json changes = json::object()) {
    json item = {
        {"kind", "shared_atlas"},
        {"name", "Петрова Анна"},
        {"diagnosis", ""},
        {"grant_id", kGrant},
        {"id", "patient:42"},
        {"atlas_path", std::string("/care/grants/") + kGrant + "/atlas/"},
        {"last_visit", "2026-04-02"},
    };
    item.update(changes);
    return item;
}

// A chart page also needs a "page" member beside its items, which the callers pass as extra.
json chart(const std::string& id) { return {{"id", id}, {"name", "Карта"}, {"updated_at", "2026-03-01"}}; }
json project(int64_t id) { return {{"id", id}, {"title", "Проект"}}; }
json plan(int index) {
    // 36 characters of UUID and the terminating null. The index fills the last group, padded to 12
    // digits: plan(7) ends in 000000000007.
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index);
    return {{"id", id}, {"title", "План"}, {"revision", 1}};
}

// Each index gives its own id, so a page of 50 cannot be refused for duplicates.
json plans(int count) {
    json items = json::array();
    for (int index = 0; index < count; ++index) items.push_back(plan(index));
    return items;
}

TEST(CabinetListReader, PatientsPageOfBothShapes) {
    // Braces around two json objects make an array. A single item is wrapped with json::array
    // elsewhere, because braces around one json value may be taken as a copy of it.
    const CabinetList list = read(CabinetKind::patients, {assignedCase(), sharedAtlas()});
    // The subtitle joins a label, the diagnosis and a date with " · " and skips empty parts, so
    // the atlas has two parts and the case three. An assigned case keeps its bare UUID as id and
    // has no grant; a shared atlas gets "grant:" before its UUID, the form from which linkGrantID
    // takes the grant.
    const std::vector<CabinetEntry> expected = {
        {.id = kCase,
         .kind = CabinetKind::patients,
         .title = "Иванов Иван",
         .subtitle = "Клинический случай · Грыжа L5–S1 · 2026-03-01",
         .grantID = std::nullopt},
        {.id = std::string("grant:") + kGrant,
         .kind = CabinetKind::patients,
         .title = "Петрова Анна",
         .subtitle = "Общий атлас · 2026-04-02",
         .grantID = kGrant},
    };
    EXPECT_EQ(list.entries, expected);
    EXPECT_EQ(list.next, std::nullopt);
    EXPECT_FALSE(list.limited);

    // An empty visits array is accepted and just leaves out the date, whereas a null one is
    // refused in the next test. A null diagnosis is left out like an empty one.
    const CabinetList bare = read(CabinetKind::patients,
                                  json::array({assignedCase({{"visits", json::array()}, {"diagnosis", nullptr}})}));
    EXPECT_EQ(bare.entries.at(0).subtitle, "Клинический случай");
    // An assigned case may come without its id: the entry is built from case_id, and id is
    // compared with it only when present.
    EXPECT_EQ(read(CabinetKind::patients, json::array({assignedCase()})).entries,
              read(CabinetKind::patients, json::array({[] {
                       json item = assignedCase();
                       // The member has to be erased, since setting it to null through `changes`
                       // would test a null id and not a missing one.
                       item.erase("id");
                       return item;
                   }()}))
                  .entries);
}

TEST(CabinetListReader, PatientItemsRefused) {
    std::string upperCase = kCase;
    for (char& c : upperCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The path without its closing slash, which is enough for the item to be refused.
    const std::string casePath = std::string("/api/native/v1/doctor/cases/") + kCase;
    struct ItemCase {
        const char* label;
        json item;
        // Nothing means that the item is accepted.
        std::optional<CabinetFailure> failure;
    };
    // Mostly, format means a field of the wrong shape and selection means fields that do not name
    // the same case or grant. Rows with two faults fix the order of the checks: a grant_id of "42"
    // with "patient:0" gives format, so the UUID is checked before the patient id, and a blank
    // name is reported before a bad path. Patient numbers run from 1 to 9223372036854775807,
    // without the 18-digit limit of isCabinetNumber. An upper-case case_id still matches
    // lower-case paths.
    const ItemCase cases[] = {
        {"patient number with a leading zero", sharedAtlas({{"id", "patient:042"}}), CabinetFailure::selection},
        {"patient number 0", sharedAtlas({{"id", "patient:0"}}), CabinetFailure::selection},
        {"negative patient number", sharedAtlas({{"id", "patient:-42"}}), CabinetFailure::selection},
        {"signed patient number", sharedAtlas({{"id", "patient:+42"}}), CabinetFailure::selection},
        {"space after the colon", sharedAtlas({{"id", "patient: 42"}}), CabinetFailure::selection},
        {"no number", sharedAtlas({{"id", "patient:"}}), CabinetFailure::selection},
        {"patient number beyond 64 bits", sharedAtlas({{"id", "patient:9223372036854775808"}}),
         CabinetFailure::selection},
        {"largest patient number", sharedAtlas({{"id", "patient:9223372036854775807"}}), std::nullopt},
        {"another prefix", sharedAtlas({{"id", "case:42"}}), CabinetFailure::selection},
        {"upper-case prefix", sharedAtlas({{"id", "Patient:42"}}), CabinetFailure::selection},
        {"no patient id", sharedAtlas({{"id", nullptr}}), CabinetFailure::format},
        {"no atlas path", sharedAtlas({{"atlas_path", nullptr}}), CabinetFailure::selection},
        {"atlas path of another grant", sharedAtlas({{"atlas_path", std::string("/care/grants/") + kCase + "/atlas/"}}),
         CabinetFailure::selection},
        {"atlas path without the last slash",
         sharedAtlas({{"atlas_path", std::string("/care/grants/") + kGrant + "/atlas"}}), CabinetFailure::selection},
        {"grant not a UUID before a bad id", sharedAtlas({{"grant_id", "42"}, {"id", "patient:0"}}),
         CabinetFailure::format},
        {"detail path without the last slash", assignedCase({{"detail_path", casePath}}), CabinetFailure::selection},
        {"detail path of another case",
         assignedCase({{"detail_path", std::string("/api/native/v1/doctor/cases/") + kOtherCase + "/"}}),
         CabinetFailure::selection},
        {"no detail path", assignedCase({{"detail_path", nullptr}}), CabinetFailure::selection},
        {"id of another case", assignedCase({{"id", std::string("case:") + kOtherCase}}), CabinetFailure::selection},
        {"id without its prefix", assignedCase({{"id", kCase}}), CabinetFailure::selection},
        {"id not text", assignedCase({{"id", 5}}), CabinetFailure::selection},
        {"upper-case case id, lower-case paths", assignedCase({{"case_id", upperCase}}), std::nullopt},
        {"case id not a UUID before a bad path", assignedCase({{"case_id", "5"}, {"detail_path", "/"}}),
         CabinetFailure::format},
        {"no visits", assignedCase({{"visits", nullptr}}), CabinetFailure::format},
        {"a visit not an object", assignedCase({{"visits", {"2026-03-01"}}}), CabinetFailure::format},
        {"blank name before a bad kind", assignedCase({{"name", " "}, {"kind", "other"}}), CabinetFailure::format},
        {"blank name before a bad path", assignedCase({{"name", " "}, {"detail_path", "/"}}), CabinetFailure::format},
        {"another kind", assignedCase({{"kind", "case"}}), CabinetFailure::format},
        {"kind in another case", assignedCase({{"kind", "Assigned_Case"}}), CabinetFailure::format},
        {"empty kind", sharedAtlas({{"kind", ""}}), CabinetFailure::format},
        {"no kind", sharedAtlas({{"kind", nullptr}}), CabinetFailure::format},
    };
    // Each page holds a single item, so the failure can only be about that item.
    for (const ItemCase& c : cases)
        EXPECT_EQ(failureReading(CabinetKind::patients, json::array({c.item})), c.failure) << c.label;
}

TEST(CabinetListReader, ChartsProjectsAndPlansEntries) {
    // The date becomes the subtitle with the spaces around it trimmed.
    EXPECT_EQ(read(CabinetKind::charts, json::array({{{"id", kCase}, {"name", "Карта боли"}, {"updated_at", " 2026-03-01 "}}}),
                   {{"page", 1}})
                  .entries,
              std::vector<CabinetEntry>({{.id = kCase,
                                          .kind = CabinetKind::charts,
                                          .title = "Карта боли",
                                          .subtitle = "2026-03-01",
                                          .grantID = std::nullopt}}));
    // The numeric id becomes its decimal text. An updated_at that is not text is ignored and
    // leaves the subtitle empty, though a wrong id or title would refuse the page.
    EXPECT_EQ(read(CabinetKind::projects, json::array({{{"id", 42}, {"title", "Исследование"}, {"updated_at", 5}}})).entries,
              std::vector<CabinetEntry>({{.id = "42",
                                          .kind = CabinetKind::projects,
                                          .title = "Исследование",
                                          .subtitle = "",
                                          .grantID = std::nullopt}}));

    struct PlanCase {
        json item;
        std::string subtitle;
    };
    const std::string id = plan(0)["id"];
    // The parts are a label for the kind, the phase and the revision. An unknown kind is no error
    // and adds no label: "Corvasse" differs in case and 1 is not text. A blank phase is skipped
    // too, but the revision is shown even when it is 0.
    const PlanCase cases[] = {
        {{{"kind", "corvasse"}, {"phase_label", "Подготовка"}, {"revision", 3}}, "Операция · Подготовка · Версия 3"},
        {{{"kind", "laboratory"}, {"revision", 0}}, "Лабораторное исследование · Версия 0"},
        {{{"kind", "instrumental"}, {"phase_label", " "}, {"revision", 1}}, "Инструментальное исследование · Версия 1"},
        {{{"kind", "Corvasse"}, {"phase_label", "Итог"}, {"revision", 2}}, "Итог · Версия 2"},
        {{{"kind", 1}, {"revision", 2}}, "Версия 2"},
    };
    for (const PlanCase& c : cases) {
        json item = c.item;
        item["id"] = id;
        item["title"] = "План";
        // The id and title added above are valid, so the rows differ only in the members that make
        // up the subtitle.
        const CabinetList list = read(CabinetKind::plans, json::array({item}));
        EXPECT_EQ(list.entries.at(0).subtitle, c.subtitle) << c.item.dump();
        EXPECT_EQ(list.entries.at(0).kind, CabinetKind::plans);
    }
}

TEST(CabinetListReader, ItemsRefused) {
    struct ItemCase {
        const char* label;
        CabinetKind kind;
        json item;
        json extra;
        CabinetFailure failure;
    };
    // Charts without a page number are refused with format as well, so without this member the
    // chart rows would fail for the wrong reason.
    const json firstPage = {{"page", 1}};
    const std::string planID = plan(0)["id"];
    // Required members are not converted: a project id of "42" or 4.2 and a revision of "1" are
    // refused even though they look like numbers. Project ids start at 1, while revisions start at
    // 0, so -1 is the first one refused.
    const ItemCase cases[] = {
        {"chart id not a UUID", CabinetKind::charts, {{"id", "42"}, {"name", "x"}}, firstPage, CabinetFailure::format},
        {"chart without a name", CabinetKind::charts, {{"id", kCase}, {"name", "  "}}, firstPage,
         CabinetFailure::format},
        {"project id 0", CabinetKind::projects, project(0), json::object(), CabinetFailure::format},
        {"project id as text", CabinetKind::projects, {{"id", "42"}, {"title", "x"}}, json::object(),
         CabinetFailure::format},
        {"project id with a fraction", CabinetKind::projects, {{"id", 4.2}, {"title", "x"}}, json::object(),
         CabinetFailure::format},
        {"project without a title", CabinetKind::projects, {{"id", 4}}, json::object(), CabinetFailure::format},
        {"plan revision -1", CabinetKind::plans, {{"id", planID}, {"title", "x"}, {"revision", -1}}, json::object(),
         CabinetFailure::format},
        {"plan revision as text", CabinetKind::plans, {{"id", planID}, {"title", "x"}, {"revision", "1"}},
         json::object(), CabinetFailure::format},
        {"plan without a revision", CabinetKind::plans, {{"id", planID}, {"title", "x"}}, json::object(),
         CabinetFailure::format},
        {"plan id not a UUID", CabinetKind::plans, {{"id", 1}, {"title", "x"}, {"revision", 1}}, json::object(),
         CabinetFailure::format},
    };
    for (const ItemCase& c : cases)
        EXPECT_EQ(failureReading(c.kind, json::array({c.item}), c.extra), c.failure) << c.label;
}

TEST(CabinetListReader, RepliesRefusedWhole) {
    struct ReplyCase {
        const char* label;
        std::string data;
        CabinetKind kind;
        CabinetFailure failure;
    };
    std::string upperCase = kCase;
    for (char& c : upperCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const json firstPage = {{"page", 1}};
    // One bad item refuses the page, with no partial list: project 0 fails the reply although 3
    // and 2 before it are good. Duplicates are found by the id an entry ends up with, so chart
    // UUIDs differing in letter case collide, and so do two atlases with patient numbers 42 and 7
    // but the same grant. Plans must come in a preparation reply and charts in a native one.
    // Another subject gives account, not format.
    const ReplyCase cases[] = {
        {"two chart ids differing in case", page(CabinetKind::charts, {chart(kCase), chart(upperCase)}, firstPage),
         CabinetKind::charts, CabinetFailure::format},
        {"two project ids", page(CabinetKind::projects, {project(7), project(7)}), CabinetKind::projects,
         CabinetFailure::format},
        {"the same shared atlas twice", page(CabinetKind::patients, {sharedAtlas(), sharedAtlas({{"id", "patient:7"}})}),
         CabinetKind::patients, CabinetFailure::format},
        {"a bad item after good ones", page(CabinetKind::projects, {project(3), project(2), project(0)}),
         CabinetKind::projects, CabinetFailure::format},
        {"items under another kind", page(CabinetKind::charts, json::array({chart(kCase)}), firstPage), CabinetKind::projects,
         CabinetFailure::format},
        {"items not an array", cabinet_replies::nativeAboutSubject({{"projects", {{"id", 1}}}}), CabinetKind::projects,
         CabinetFailure::format},
        {"an item not an object", page(CabinetKind::projects, {project(1), 2}), CabinetKind::projects,
         CabinetFailure::format},
        {"another account", cabinet_replies::native({{"subject", std::string(64, 'e')}, {"projects", json::array()}}),
         CabinetKind::projects, CabinetFailure::account},
        {"plans as a native reply", cabinet_replies::nativeAboutSubject({{"plans", json::array()}}), CabinetKind::plans,
         CabinetFailure::format},
        {"charts as a preparation reply", cabinet_replies::preparation({{"charts", json::array()}, {"page", 1}}),
         CabinetKind::charts, CabinetFailure::format},
    };
    // The data is read directly, not through the helper, because some rows pair a reply with a
    // kind it was not built for.
    for (const ReplyCase& c : cases)
        EXPECT_EQ(failureOf([&] { readCabinetList(c.data, c.kind, std::string(kSubject)); }), c.failure) << c.label;

    // Plans carry no subject: another account's subject, or none, does not matter.
    const std::string plansPage = cabinet_replies::preparation({{"subject", "other"}, {"plans", plans(2)}});
    // Both plans come through, although the subject in the reply is not the one asked for.
    EXPECT_EQ(readCabinetList(plansPage, CabinetKind::plans, std::string(kSubject)).entries.size(), 2u);
}

TEST(CabinetListReader, ChartsPaging) {
    struct PagingCase {
        json members;
        std::optional<std::string> next;  // nothing with `failure`
        bool fails;
    };
    // A next page must be the current one plus 1, and both must lie within 1 to 100. So 99 leads
    // to 100, but 100 to 101 is refused although it is consecutive, and so is 0 to 1. A missing or
    // null next_page ends the list. The page itself is required, and 4.0 is refused after page 3
    // because it is not an integer.
    const PagingCase cases[] = {
        {{{"page", 1}, {"next_page", 2}}, "2", false},
        {{{"page", 99}, {"next_page", 100}}, "100", false},
        {{{"page", 100}, {"next_page", nullptr}}, std::nullopt, false},
        {{{"page", 100}}, std::nullopt, false},
        {{{"page", 100}, {"next_page", 101}}, std::nullopt, true},
        {{{"page", 3}, {"next_page", 5}}, std::nullopt, true},
        {{{"page", 3}, {"next_page", 3}}, std::nullopt, true},
        {{{"page", 3}, {"next_page", 2}}, std::nullopt, true},
        {{{"page", 3}, {"next_page", "4"}}, std::nullopt, true},
        {{{"page", 3}, {"next_page", 4.0}}, std::nullopt, true},
        {{{"page", 101}}, std::nullopt, true},
        {{{"page", 0}, {"next_page", 1}}, std::nullopt, true},
        {{{"page", "1"}}, std::nullopt, true},
        {{{"next_page", 2}}, std::nullopt, true},
    };
    for (const PagingCase& c : cases) {
        // Declared inside the loop so that no cursor carries over from the previous row. When
        // reading throws, it stays empty, which is what the failing rows expect.
        std::optional<std::string> next;
        const auto failure = failureOf([&] { next = read(CabinetKind::charts, json::array({chart(kCase)}), c.members).next; });
        EXPECT_EQ(failure, c.fails ? std::optional(CabinetFailure::format) : std::nullopt) << c.members.dump();
        EXPECT_EQ(next, c.next) << c.members.dump();
    }
}

TEST(CabinetListReader, ProjectsCursor) {
    struct CursorCase {
        const char* label;
        json items;
        json members;
        std::optional<std::string> next;
        bool fails;
    };
    // The cursor must repeat the id of the last entry: after 9 and 4 only 4 is accepted, and an
    // empty page has no entry to match. Null and missing both mean the end. Matching is not enough
    // by itself: 1000000000000000000 equals the last id but has 19 digits and is refused, while
    // eighteen nines pass. A page of 500 would refuse a chart list and is ignored here.
    const CursorCase cases[] = {
        {"the last entry's id", {project(9), project(4)}, {{"next_before", 4}}, "4", false},
        {"null", {project(9), project(4)}, {{"next_before", nullptr}}, std::nullopt, false},
        {"missing", {project(9), project(4)}, json::object(), std::nullopt, false},
        {"not the last entry's id", {project(9), project(4)}, {{"next_before", 9}}, std::nullopt, true},
        {"below the last entry", {project(9), project(4)}, {{"next_before", 3}}, std::nullopt, true},
        {"an empty page with a cursor", json::array(), {{"next_before", 4}}, std::nullopt, true},
        {"as text", json::array({project(4)}), {{"next_before", "4"}}, std::nullopt, true},
        {"18 digits", json::array({project(999'999'999'999'999'999)}), {{"next_before", 999'999'999'999'999'999}},
         "999999999999999999", false},
        {"19 digits, matching", json::array({project(1'000'000'000'000'000'000)}), {{"next_before", 1'000'000'000'000'000'000}},
         std::nullopt, true},
        {"paging members of charts are not read", json::array({project(4)}), {{"page", 500}, {"next_page", "x"}}, std::nullopt,
         false},
    };
    for (const CursorCase& c : cases) {
        std::optional<std::string> next;
        // The cursor is assigned only if reading returns, so the failure and the cursor can be
        // checked separately for each row.
        const auto failure = failureOf([&] { next = read(CabinetKind::projects, c.items, c.members).next; });
        EXPECT_EQ(failure, c.fails ? std::optional(CabinetFailure::format) : std::nullopt) << c.label;
        EXPECT_EQ(next, c.next) << c.label;
    }
    // Patients and plans have no paging at all.
    EXPECT_EQ(read(CabinetKind::patients, json::array({sharedAtlas()}), {{"next_before", 4}, {"next_page", 2}}).next, std::nullopt);
    // A page of 0 would refuse a list of charts; for plans it is ignored along with the cursor.
    EXPECT_EQ(read(CabinetKind::plans, plans(1), {{"next_before", 4}, {"page", 0}}).next, std::nullopt);
}

TEST(CabinetListReader, Limited) {
    struct LimitedCase {
        const char* label;
        CabinetKind kind;
        json items;
        json members;
        std::optional<bool> limited;  // nothing: format
    };
    // Charts need a page number to be read at all; the other kinds get no extra member for that.
    const json firstPage = {{"page", 1}};
    // Without the member, a plans page counts as limited only at exactly 50 entries: 49 and 51
    // give false. A boolean in the reply decides over the count in both directions, so 50 plans
    // with false are not limited and 49 with true are. For charts a missing member means false.
    // Null is refused here, unlike a null next_page or next_before, and so are "true" and 1.
    const LimitedCase cases[] = {
        {"50 plans", CabinetKind::plans, plans(50), json::object(), true},
        {"50 plans, limited false", CabinetKind::plans, plans(50), {{"limited", false}}, false},
        {"49 plans", CabinetKind::plans, plans(49), json::object(), false},
        {"51 plans", CabinetKind::plans, plans(51), json::object(), false},
        {"49 plans, limited true", CabinetKind::plans, plans(49), {{"limited", true}}, true},
        {"no plans", CabinetKind::plans, json::array(), json::object(), false},
        {"plans, limited as text", CabinetKind::plans, plans(50), {{"limited", "true"}}, std::nullopt},
        {"charts, limited true", CabinetKind::charts, json::array({chart(kCase)}), {{"page", 1}, {"limited", true}}, true},
        {"charts, no limited", CabinetKind::charts, json::array({chart(kCase)}), firstPage, false},
        {"projects, limited 1", CabinetKind::projects, json::array({project(1)}), {{"limited", 1}}, std::nullopt},
        {"patients, limited null", CabinetKind::patients, json::array({sharedAtlas()}), {{"limited", nullptr}}, std::nullopt},
    };
    for (const LimitedCase& c : cases) {
        // Empty until reading succeeds, so a refused reply can be told from one that is read as
        // not limited.
        std::optional<bool> limited;
        const auto failure = failureOf([&] { limited = read(c.kind, c.items, c.members).limited; });
        EXPECT_EQ(limited, c.limited) << c.label;
        // Where a value is expected, the comparison above already shows that reading did not
        // throw, so the kind of failure is checked only for refused rows.
        if (!c.limited) {
            EXPECT_EQ(failure, CabinetFailure::format) << c.label;
        }
    }
}

}  // namespace
}  // namespace varnholt
