// Rendering JSON values of cabinet records as Russian text: member order, hidden members,
// labels, state names, the chart's field descriptors, arrays, scalars and the depth bound.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cabinet/projection.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using projection_checks::failureOf;
using projection_checks::nestedObjects;

// Expected texts are compared with what Projection::describe makes of JSON values, first without
// field descriptors and then with them. This helper starts each value at depth 0; the last test
// also calls describe directly to start deeper. Rendering is recursive: an object gives one "label
// — value" line per member, an array joins its elements with a blank line, and a value whose text
// comes out empty is left out together with its label. The tables rely on that, as nested cases
// reuse the rules shown for flat ones.
std::string described(const json& value, const json* fields = nullptr) {
    return Projection::describe(&value, fields, 0);
}

// One value and its full expected text; the label is printed on failure, because the texts alone
// do not say which rule broke.
struct DescribeCase {
    const char* label;
    json value;
    std::string expected;
};

TEST(ProjectionDescribe, RendersValuesWithLabelsAndStates) {
    // Lines follow the raw keys, not the labels shown: "dose_unit" comes before "dose_value", so
    // "Единицы дозы" stands above "Доза". By code point "ё" (U+0451) sorts after "я" (U+044F).
    // What leaves a member out is empty text, not a false value, hence 0 stays as "0". The JSON
    // library reads a braced list of pairs that start with text as an object, so lists of objects
    // are spelled with json::array.
    const DescribeCase cases[] = {
        {"hidden members", {{"a", 1}, {"b_id", 2}, {"evidence", json::array()}, {"id", 3}, {"sha256", "x"}, {"_id", 4}},
         "a — 1"},
        {"an id inside a longer name stays", {{"idea", "x"}, {"id_card", "y"}}, "id card — y\nidea — x"},
        {"code-point order, not the alphabet", {{"ё", 1}, {"я", 2}, {"b", 3}, {"Z", 4}},
         "Z — 4\nb — 3\nя — 2\nё — 1"},
        {"label from the table", {{"follow_up", "через месяц"}}, "Наблюдение — через месяц"},
        {"label from the right half of the table", {{"end_date", "2026-05-01"}}, "Окончание — 2026-05-01"},
        {"own name with spaces", {{"pain_score", 3}}, "pain score — 3"},
        {"laterality takes the state table", {{"laterality", "left"}}, "Сторона — Слева"},
        {"other members do not", {{"side", "left"}, {"note", "approved"}}, "Комментарий — approved\nside — left"},
        {"state and stage", {{"state", "not_testable"}, {"stage", "recovery"}},
         "Этап — Восстановление\nСостояние — Невозможно оценить"},
        {"a state missing from the table", {{"state", "archived"}}, "Состояние — archived"},
        {"state names apply to the value text", {{"state", " left "}}, "Состояние — Слева"},
        {"empty values leave their member out",
         {{"a", ""}, {"b", json::array()}, {"c", json::object()}, {"d", nullptr}, {"e", "  "}, {"f", 0}}, "f — 0"},
        {"nested object under its label", {{"dose", {{"dose_value", 5}, {"dose_unit", "мг"}}}},
         "dose — Единицы дозы — мг\nДоза — 5"},
        {"array under its label", {{"findings", {"Протрузия", "Грыжа"}}}, "Результаты — Протрузия\n\nГрыжа"},
        {"array of two objects", json::array({{{"a", 1}}, {{"b", 2}}}), "a — 1\n\nb — 2"},
        {"array of empty objects", json::array({json::object(), json::object()}), ""},
        {"empty elements dropped", json::array({{{"a", 1}}, json::object(), "", nullptr, {{"b", 2}}}),
         "a — 1\n\nb — 2"},
        {"empty object", json::object(), ""},
        {"true", true, "Да"},
        {"false", false, "Нет"},
        {"Boolean member", {{"verified", true}}, "Проверено врачом — Да"},
        {"trimmed text", " \n текст\u00A0\t", "текст"},
        {"null", nullptr, ""},
        {"integer", -7, "-7"},
        {"fraction", 2.5, "2.5"},
        {"whole float keeps its form", 1.0, "1.0"},
    };
    for (const DescribeCase& c : cases) EXPECT_EQ(described(c.value), c.expected) << c.label;
    // A null pointer stands for an absent value and renders like JSON null, as empty text.
    EXPECT_EQ(Projection::describe(nullptr, nullptr, 0), "");
}

TEST(ProjectionDescribe, FollowsFieldDescriptors) {
    // The list holds faulty entries on purpose. "pain" appears twice and the first entry wins, so
    // 3 stays "3" although the second entry names it. In "mixed" one choice is not text, which
    // voids them all, even the sound one for 1. An entry without a text key matches no member, so
    // 5 does not match "5".
    const json fields = json::array({
        {{"key", "pain"}, {"label", "Боль"}, {"choices", {{"2", "Умеренная"}}}},
        {{"key", "stage"}, {"choices", {{"recovery", "Поздний этап"}}}},
        {{"key", "mixed"}, {"label", "Смешанные"}, {"choices", {{"1", "Один"}, {"2", 2}}}},
        {{"key", "note"}, {"label", "Заметка"}},
        {{"key", "follow_up"}, {"label", 7}},
        {{"key", "pain"}, {"label", "Второй"}, {"choices", {{"3", "Сильная"}}}},
        {{"label", "без ключа"}},
        {{"key", 5}, {"label", "числовой ключ"}},
    });
    // Choices are looked up by the value's text, so the number 2 and the string "2" both find
    // "Умеренная". Descriptors reach the elements of a top-level array but not an object nested
    // under a member, where "pain" falls back to its own name and plain 2.
    const DescribeCase cases[] = {
        {"choice for a number", {{"pain", 2}}, "Боль — Умеренная"},
        {"choice for its text", {{"pain", "2"}}, "Боль — Умеренная"},
        {"only the first descriptor counts", {{"pain", 3}}, "Боль — 3"},
        {"a matching choice before the state table", {{"stage", "recovery"}}, "Этап — Поздний этап"},
        {"the state table without a matching choice", {{"stage", "preparation"}}, "Этап — Подготовка"},
        {"choices count only when all are text", {{"mixed", 1}}, "Смешанные — 1"},
        {"descriptor label before the table", {{"note", "x"}}, "Заметка — x"},
        {"a label that is no text", {{"follow_up", "x"}}, "Наблюдение — x"},
        {"a key that is no text", {{"5", "x"}}, "5 — x"},
        {"not passed to nested values", {{"outer", {{"pain", 2}}}}, "outer — pain — 2"},
        {"every element of an array", json::array({{{"pain", 2}}, {{"pain", 4}}}), "Боль — Умеренная\n\nБоль — 4"},
    };
    for (const DescribeCase& c : cases) EXPECT_EQ(described(c.value, &fields), c.expected) << c.label;
}

TEST(ProjectionDescribe, RendersUpToDepthThirtyOne) {
    // The innermost object is empty and lies at depth 31, the deepest level taken; one level more
    // ends in a format failure, not in shortened text.
    EXPECT_EQ(failureOf([] { described(nestedObjects(31)); }), std::nullopt);
    EXPECT_EQ(failureOf([] { described(nestedObjects(32)); }), CabinetFailure::format);

    json arrays = "x";
    // Each pass adds one array around the text, so after 31 passes "x" lies at depth 31.
    // Single-element arrays add nothing to the output, which is why the result is still "x".
    for (int level = 0; level < 31; ++level) arrays = json::array({arrays});
    EXPECT_EQ(described(arrays), "x");
    EXPECT_EQ(failureOf([&] { described(json::array({arrays})); }), CabinetFailure::format);

    const json scalar = "x";
    // Starting at the bound shows that depth is checked for scalars too, not just on entering an
    // object or array.
    EXPECT_EQ(Projection::describe(&scalar, nullptr, 31), "x");
    EXPECT_EQ(failureOf([&] { Projection::describe(&scalar, nullptr, 32); }), CabinetFailure::format);
}

}  // namespace
}  // namespace varnholt
