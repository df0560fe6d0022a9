// The reply envelope and the value rules every cabinet reader takes values out of JSON with:
// what each rule accepts, what it returns and the case it fails with.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "cabinet/wire.h"
#include "cabinet_replies.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using cabinet_replies::kSubject;
using cabinet_replies::native;
using cabinet_replies::preparation;
using projection_checks::failureOf;

// One reply with the arguments it is read under. Without a `subject` any non-blank one will do,
// `plan` asks for a preparation reply in place of a native one, and an empty `failure` means the
// envelope is accepted.
struct EnvelopeCase {
    const char* label;
    std::string data;
    std::optional<std::string> subject;
    bool plan;
    std::optional<CabinetFailure> failure;
};

TEST(CabinetWire, Envelope) {
    // Well-formed JSON with the right schema and a usable subject, so only the 100,000 nested
    // arrays are left to be refused. The parser's answer has to arrive as an ordinary format
    // failure.
    const std::string deep = R"({"schema":"ombrisk.native-cabinet/v1","subject":"a","x":)" + std::string(100'000, '[') +
                             std::string(100'000, ']') + "}";
    // The mere presence of an "error" key fails the reply, null included, and does so before the
    // subject is looked at. Blanks are trimmed only to decide whether a subject is empty: "
    // someone " passes when none is expected, but a padded kSubject does not equal kSubject.
    // Preparation replies skip the subject check completely, so a missing or different one is
    // accepted there.
    const EnvelopeCase cases[] = {
        {"the expected subject", native({{"subject", kSubject}}), kSubject, false, std::nullopt},
        {"any subject when none is expected", native({{"subject", " someone "}}), std::nullopt, false, std::nullopt},
        {"error null", native({{"subject", kSubject}, {"error", nullptr}}), kSubject, false, CabinetFailure::format},
        {"error text", native({{"subject", kSubject}, {"error", "denied"}}), kSubject, false, CabinetFailure::format},
        {"error before the subject check", native({{"subject", "other"}, {"error", nullptr}}), kSubject, false,
         CabinetFailure::format},
        {"blank subject", native({{"subject", "   "}}), std::nullopt, false, CabinetFailure::account},
        {"line breaks and no-break spaces only", native({{"subject", "\n\u00A0\u2028\t"}}), std::nullopt, false,
         CabinetFailure::account},
        {"spaces around the subject", native({{"subject", std::string(" ") + kSubject + " "}}), kSubject, false,
         CabinetFailure::account},
        {"subject in another case", native({{"subject", "ABC"}}), std::string("abc"), false, CabinetFailure::account},
        {"another subject", native({{"subject", "other"}}), kSubject, false, CabinetFailure::account},
        {"no subject", native(json::object()), std::nullopt, false, CabinetFailure::account},
        {"subject not text", native({{"subject", 5}}), std::nullopt, false, CabinetFailure::account},
        {"subject null", native({{"subject", nullptr}}), std::nullopt, false, CabinetFailure::account},
        {"preparation without a subject", preparation(json::object()), std::nullopt, true, std::nullopt},
        {"preparation with another subject", preparation({{"subject", "other"}}), kSubject, true, std::nullopt},
        {"preparation read as native", preparation({{"subject", kSubject}}), kSubject, false, CabinetFailure::format},
        {"native read as preparation", native({{"subject", kSubject}}), std::nullopt, true, CabinetFailure::format},
        {"preparation with an error", preparation({{"error", nullptr}}), std::nullopt, true, CabinetFailure::format},
        {"schema missing", json({{"subject", kSubject}}).dump(), kSubject, false, CabinetFailure::format},
        {"schema not text", json({{"schema", 1}, {"subject", kSubject}}).dump(), kSubject, false,
         CabinetFailure::format},
        {"schema of another version", json({{"schema", "ombrisk.native-cabinet/v2"}, {"subject", kSubject}}).dump(),
         kSubject, false, CabinetFailure::format},
        {"schema in upper case", json({{"schema", "OMBRISK.NATIVE-CABINET/V1"}, {"subject", kSubject}}).dump(),
         kSubject, false, CabinetFailure::format},
        {"schema with spaces", json({{"schema", " ombrisk.native-cabinet/v1"}, {"subject", kSubject}}).dump(),
         kSubject, false, CabinetFailure::format},
        {"an array", "[]", std::nullopt, false, CabinetFailure::format},
        {"a text", R"("ombrisk.native-cabinet/v1")", std::nullopt, false, CabinetFailure::format},
        {"empty", "", std::nullopt, false, CabinetFailure::format},
        {"syntax error", R"({"schema":"ombrisk.native-cabinet/v1","subject":"a",})", std::nullopt, false,
         CabinetFailure::format},
        {"trailing text", native({{"subject", "a"}}) + "x", std::nullopt, false, CabinetFailure::format},
        {"nested too deep to parse", deep, std::nullopt, false, CabinetFailure::format},
    };
    for (const EnvelopeCase& c : cases)
        EXPECT_EQ(failureOf([&] { wire::envelope(c.data, c.subject, c.plan); }), c.failure) << c.label;
}

TEST(CabinetWire, EnvelopeReturnsTheWholeObject) {
    // "charts" is a key the envelope knows nothing about; it must come through untouched for the
    // reader that asked. The inner {1, 2} becomes a JSON array, since its first element is not a
    // string that could serve as a key.
    const json object = wire::envelope(native({{"subject", kSubject}, {"charts", {1, 2}}}), kSubject, false);
    EXPECT_EQ(object.at("charts"), json({1, 2}));
    EXPECT_EQ(object.at("subject"), kSubject);
}

// A JSON text's value, or nullptr when the text is empty (a missing key).
struct Value {
    explicit Value(const char* text) : present(*text != '\0'), value(present ? json::parse(text) : json()) {}
    // Keeps a missing key apart from a JSON null: an empty text gives nullptr, the text "null" a
    // pointer to a null value. The pointer leads into this object, so the Value has to outlive its
    // use.
    const json* get() const { return present ? &value : nullptr; }
    // Must stay declared before `value`. Members are initialised in order of declaration, and the
    // initialiser of `value` reads this flag to decide whether there is a text to parse.
    bool present;
    json value;
};

TEST(CabinetWire, Booleans) {
    // Only the two JSON literals count. Numbers and the text "true" are refused and never
    // converted.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"true", true}, {"false", false}, {"1", std::nullopt},      {"0", std::nullopt},
        {R"("true")", std::nullopt},      {"null", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const Value value(text);
        std::optional<bool> read;
        // When the reader throws, the assignment does not happen and `read` stays empty. One
        // comparison with `expected` thus covers both outcomes, and the kind of failure is checked
        // only for the refused rows.
        const auto failure = failureOf([&] { read = wire::boolean(value.get()); });
        EXPECT_EQ(read, expected) << text;
        if (!expected) {
            EXPECT_EQ(failure, CabinetFailure::format) << text;
        }
    }
}

TEST(CabinetWire, Integers) {
    // As a minimum this rules nothing out, so a row that uses it and still fails does so because
    // of its type or because the number does not fit 64 bits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    struct IntegerCase {
        const char* text;
        int64_t minimum;
        std::optional<int64_t> expected;
    };
    // The minimum is inclusive: 5 passes from 5, and 0 fails from 1. A number written with a point
    // or an exponent is refused even when it is whole, such as 5.0 or 1E2. Past the signed limit
    // the JSON library changes type: 9223372036854775808 is held as unsigned, where a bare cast
    // would turn it negative, and 18446744073709551616 is held as floating point. Both have to
    // fail and not wrap round.
    const IntegerCase cases[] = {
        {"5", 0, 5},
        {"5", 5, 5},
        {"true", 0, std::nullopt},
        {"false", lowest, std::nullopt},
        {R"("5")", 0, std::nullopt},
        {"5.5", 0, std::nullopt},
        {"5.0", 0, std::nullopt},
        {"5e0", 0, std::nullopt},
        {"1E2", 0, std::nullopt},
        {"0", 1, std::nullopt},
        {"0", 0, 0},
        {"-0", 0, 0},
        {"-3", 0, std::nullopt},
        {"-3", lowest, -3},
        {"9223372036854775807", 1, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", 1, std::nullopt},
        {"18446744073709551615", 1, std::nullopt},
        {"18446744073709551616", 1, std::nullopt},
        {"-9223372036854775808", lowest, lowest},
        {"-9223372036854775809", lowest, std::nullopt},
        {"null", lowest, std::nullopt},
        {"", lowest, std::nullopt},
        {"[5]", 0, std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        const Value value(c.text);
        std::optional<int64_t> read;
        const auto failure = failureOf([&] { read = wire::integer(value.get(), c.minimum); });
        EXPECT_EQ(read, c.expected) << c.text << " from " << c.minimum;
        if (!c.expected) {
            EXPECT_EQ(failure, CabinetFailure::format) << c.text;
        }
    }
}

// `text` is JSON source, quotes included, and goes through Value, so an empty one stands for a
// missing key and not for an empty string.
struct TextCase {
    const char* text;
    std::optional<std::string> expected;  // nothing: the rule fails
};

TEST(CabinetWire, UUIDs) {
    // Either case is read, but the result is in lower case, so ids can afterwards be compared as
    // plain strings. Only the form with four hyphens is taken: no braces, no urn prefix, no
    // surrounding blank, and nothing one digit short.
    const TextCase cases[] = {
        {R"("3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b")", "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b"},
        {R"("3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B")", "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b"},
        {R"("3f2b8c1e9a4d4e6f8b2a1c3d5e7f9a0b")", std::nullopt},
        {R"("{3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b}")", std::nullopt},
        {R"(" 3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b")", std::nullopt},
        {R"("3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0")", std::nullopt},
        {R"("3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0g")", std::nullopt},
        {R"("urn:uuid:3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b")", std::nullopt},
        {"5", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
    };
    for (const TextCase& c : cases) {
        const Value value(c.text);
        std::optional<std::string> read;
        const auto failure = failureOf([&] { read = wire::uuid(value.get()); });
        EXPECT_EQ(read, c.expected) << c.text;
        if (!c.expected) {
            EXPECT_EQ(failure, CabinetFailure::format) << c.text;
        }
    }
}

TEST(CabinetWire, TextsTrimmedOrRequired) {
    const TextCase cases[] = {
        {R"("Иванов")", "Иванов"},
        {R"(" \t Иванов И. И.\r\n")", "Иванов И. И."},
        {"\"\u00A0\u2028x y\u3000\u0085\"", "x y"},
        {R"("   ")", std::nullopt},
        {R"("\n\u2029")", std::nullopt},
        {R"("")", std::nullopt},
        {"5", std::nullopt},
        {"true", std::nullopt},
        {R"(["x"])", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
    };
    for (const TextCase& c : cases) {
        const Value value(c.text);
        // The lenient rule sees the same inputs as the strict one: where `required` throws,
        // `string` answers with an empty text. A number is not turned into text either, so 5 gives
        // "" and not "5".
        EXPECT_EQ(wire::string(value.get()), c.expected.value_or("")) << c.text;
        std::optional<std::string> read;
        const auto failure = failureOf([&] { read = wire::required(value.get()); });
        EXPECT_EQ(read, c.expected) << c.text;
        if (!c.expected) {
            EXPECT_EQ(failure, CabinetFailure::format) << c.text;
        }
    }
}

TEST(CabinetWire, Digests) {
    const std::string lower = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    std::string upper = lower;
    // The cast to unsigned char is what std::toupper requires: a negative char value would be
    // undefined behaviour.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each refused text breaks one rule: 63 digits, 65 digits, or 64 characters of which one is a
    // "g" or a blank. The blank row shows that digests are not trimmed, unlike the texts above.
    const std::pair<json, std::optional<std::string>> cases[] = {
        {lower, lower},
        {upper, std::nullopt},
        {lower.substr(1), std::nullopt},
        {lower + "0", std::nullopt},
        {lower.substr(1) + "g", std::nullopt},
        {" " + lower.substr(1), std::nullopt},
        {5, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        std::optional<std::string> read;
        const auto failure = failureOf([&] { read = wire::digest(&value); });
        EXPECT_EQ(read, expected) << value.dump();
        if (!expected) {
            // A bad digest is reported as integrity and not as format, whatever is wrong with it,
            // even a wrong JSON type. The check after the loop holds a missing key to the same
            // answer.
            EXPECT_EQ(failure, CabinetFailure::integrity) << value.dump();
        }
    }
    EXPECT_EQ(failureOf([] { wire::digest(nullptr); }), CabinetFailure::integrity);
}

TEST(CabinetWire, DatesNeverFail) {
    // A time with an offset or Z is needed, so a bare day reads as false; fractions of a second
    // are allowed. Unreadable, wrongly typed and missing values all give false without an
    // exception, which lets a reader carry on without the date.
    const std::pair<json, bool> cases[] = {
        {"2026-12-20T09:15:00Z", true},
        {"2026-12-20T09:15:00.250+03:00", true},
        {"2026-12-20", false},
        {"", false},
        {5, false},
        {nullptr, false},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(wire::date(&value), expected) << value.dump();
    EXPECT_FALSE(wire::date(nullptr));
}

TEST(CabinetWire, Join) {
    // Empty parts are dropped before joining, so no separator is left dangling: four parts with
    // two empty ones give a single " · ". With nothing left the result is empty.
    EXPECT_EQ(wire::join({"", "x", "", "y"}), "x · y");
    EXPECT_EQ(wire::join({"Клинический случай", "Грыжа", "2026-03-01"}), "Клинический случай · Грыжа · 2026-03-01");
    EXPECT_EQ(wire::join({"x"}), "x");
    EXPECT_EQ(wire::join({"", ""}), "");
    EXPECT_EQ(wire::join({}), "");
}

TEST(CabinetWire, Objects) {
    // An empty array is a valid answer of no items, unlike an empty object, null or a missing key.
    // One element that is not an object fails the whole array, so callers never get a shortened
    // list.
    const std::pair<const char*, std::optional<size_t>> cases[] = {
        {"[]", 0},
        {R"([{}, {"a": 1}])", 2},
        {R"([{}, 1])", std::nullopt},
        {R"([[]])", std::nullopt},
        {R"([null])", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const Value value(text);
        std::optional<size_t> count;
        const auto failure = failureOf([&] { count = wire::objects(value.get()).size(); });
        EXPECT_EQ(count, expected) << text;
        if (!expected) {
            EXPECT_EQ(failure, CabinetFailure::format) << text;
        }
    }
    // Held in a named variable because the items are reached by dereferencing and the parsed JSON
    // has to stay alive meanwhile. Index 1 giving {"b": 2} shows that the array's order is kept.
    const Value two(R"([{"a": 1}, {"b": 2}])");
    const auto items = wire::objects(two.get());
    EXPECT_EQ(*items.at(1), json({{"b", 2}}));
}

}  // namespace
}  // namespace varnholt
