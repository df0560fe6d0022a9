/*
 * Checks cabinet replies and reads typed values out of their JSON. envelope() accepts or refuses
 * the document as a whole, member() then finds a value, and the typed readers check it. Because
 * member() gives nullptr for a missing key and the readers accept nullptr, the two can be chained
 * without a test between them. Most readers throw CabinetReadError on bad input, while string()
 * and date() answer with an empty text or false.
 */
#include "cabinet/wire.h"

#include <algorithm>
#include <limits>

#include "cabinet/internet_date.h"
#include "support/json_nesting.h"
#include "support/unicode_blanks.h"
#include "support/uuid_value.h"

namespace varnholt::wire {

namespace {

// The readers render at most 31 levels inside a record, and the records lie a few levels
// inside the reply; a reply nested deeper than this is never one they can use, and copying
// or comparing such a document would recurse as deep as it nests.
constexpr int kDeepestReply = 64;

constexpr std::string_view kNativeSchema = "ombrisk.native-cabinet/v1";
constexpr std::string_view kPlanSchema = "ombrisk.care-preparation/v1";
constexpr std::string_view kSeparator = " \u00B7 ";

// Being [[noreturn]], it lets the code after a failed check use the value without an else branch.
[[noreturn]] void fail(CabinetFailure failure) { throw CabinetReadError(failure); }

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The pointer refers into `object` and is valid only while that document lives unchanged. A key
// holding JSON null still gives a non-null pointer.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::string trimmed(std::string_view text) { return std::string(trimmedUnicode(text, isBlankOrLineBreak)); }

nlohmann::json envelope(std::string_view data, const std::optional<std::string>& subject, bool plan) {
    // Measured on the raw text, before a tree that deep is built.
    if (jsonNestingDepth(data) > kDeepestReply) fail(CabinetFailure::format);
    // With exceptions off, malformed text yields a discarded value, which the next line turns into
    // a format failure.
    nlohmann::json document = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) fail(CabinetFailure::format);

    const nlohmann::json* schema = member(document, "schema");
    if (schema == nullptr || !schema->is_string() ||
        schema->get_ref<const std::string&>() != (plan ? kPlanSchema : kNativeSchema))
        fail(CabinetFailure::format);
    // The key's presence is enough, so even "error": null refuses the reply.
    if (member(document, "error") != nullptr) fail(CabinetFailure::format);
    // A plan is returned without a subject check, so `subject` has no effect for it.
    if (plan) return document;

    const nlohmann::json* named = member(document, "subject");
    if (named == nullptr || !named->is_string()) fail(CabinetFailure::account);
    const std::string& text = named->get_ref<const std::string&>();
    if (trimmedUnicode(text, isBlankOrLineBreak).empty()) fail(CabinetFailure::account);
    // Compared untrimmed: trimming above serves only to detect a blank subject, and " a" does not
    // match "a".
    if (subject && text != *subject) fail(CabinetFailure::account);
    return document;
}

bool boolean(const nlohmann::json* value) {
    if (value == nullptr || !value->is_boolean()) fail(CabinetFailure::format);
    return value->get<bool>();
}

int64_t integer(const nlohmann::json* value, int64_t minimum) {
    if (value == nullptr || !value->is_number_integer()) fail(CabinetFailure::format);
    int64_t number = 0;
    // The library keeps non-negative integers it parses as unsigned, so the upper bound is tested
    // before the cast: 9223372036854775808 is refused instead of turning negative. A number such
    // as 1.0 is a float and has already failed.
    if (value->is_number_unsigned()) {
        const uint64_t unsignedNumber = value->get<uint64_t>();
        if (unsignedNumber > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) fail(CabinetFailure::format);
        number = static_cast<int64_t>(unsignedNumber);
    } else {
        number = value->get<int64_t>();
    }
    if (number < minimum) fail(CabinetFailure::format);
    return number;
}

std::string uuid(const nlohmann::json* value) {
    if (value == nullptr || !value->is_string()) fail(CabinetFailure::format);
    const std::optional<UUID> parsed = UUID::parse(value->get_ref<const std::string&>());
    if (!parsed) fail(CabinetFailure::format);
    std::string canonical = parsed->text();
    // Lower case gives each UUID one spelling, so results can be compared as plain strings.
    std::transform(canonical.begin(), canonical.end(), canonical.begin(), lowered);
    return canonical;
}

// A missing or mistyped value is not an error here; use required() where the text must be present.
std::string string(const nlohmann::json* value) {
    if (value == nullptr || !value->is_string()) return {};
    return trimmed(value->get_ref<const std::string&>());
}

std::string required(const nlohmann::json* value) {
    std::string text = string(value);
    // Text of blanks alone is empty after trimming, so it fails just as a missing member does.
    if (text.empty()) fail(CabinetFailure::format);
    return text;
}

std::string digest(const nlohmann::json* value) {
    // Even a missing digest counts as an integrity failure, not a format one. Upper-case hex is
    // refused too, as nothing is converted.
    if (value == nullptr || !value->is_string()) fail(CabinetFailure::integrity);
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), isLowerHex)) fail(CabinetFailure::integrity);
    return text;
}

bool date(const nlohmann::json* value) {
    if (value == nullptr || !value->is_string()) return false;
    return isInternetDate(value->get_ref<const std::string&>());
}

std::string join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        // Skipping empty parts avoids stray separators: "a", "" and "b" give "a · b".
        if (part.empty()) continue;
        if (!joined.empty()) joined += kSeparator;
        joined += part;
    }
    return joined;
}

// The pointers refer into the array, so its document must outlive the result. An empty array gives
// an empty list, but one element that is not an object refuses them all.
std::vector<const nlohmann::json*> objects(const nlohmann::json* value) {
    if (value == nullptr || !value->is_array()) fail(CabinetFailure::format);
    std::vector<const nlohmann::json*> items;
    items.reserve(value->size());
    for (const nlohmann::json& item : *value) {
        if (!item.is_object()) fail(CabinetFailure::format);
        items.push_back(&item);
    }
    return items;
}

std::string numberText(const nlohmann::json& number) {
    // Tested first because is_number_integer() is also true for unsigned numbers, and those above
    // the int64_t range would be misread by the next line.
    if (number.is_number_unsigned()) return std::to_string(number.get<uint64_t>());
    if (number.is_number_integer()) return std::to_string(number.get<int64_t>());
    return number.dump();
}

}  // namespace varnholt::wire
