/*
 * Checks JSON values one at a time and converts them to C++ types, throwing an error that names
 * the key. The free functions hold the rules, and Members applies them to one object by first
 * looking the key up and then converting what it found. Missing and null are treated alike
 * throughout, since required() is built on optional(). Text that parses as JSON but names no valid
 * identifier or date is reported as an unknown value, not as a wrong type.
 */
#include "simulator/json_fields.h"

#include <cmath>

#include <fmt/format.h>

namespace varnholt {

namespace json_fields {

void throwMissing(std::string_view key) {
    throw DataDecodingError(fmt::format("Не удалось прочитать данные: нет значения «{}».", key));
}

void throwWrongType(std::string_view key) {
    throw DataDecodingError(fmt::format("Не удалось прочитать данные: значение «{}» имеет неверный тип.", key));
}

void throwUnknownValue(std::string_view key, std::string_view raw) {
    throw DataDecodingError(fmt::format("Не удалось прочитать данные: неизвестное значение «{}» в «{}».", raw, key));
}

const nlohmann::json& object(const nlohmann::json& value, std::string_view what) {
    if (!value.is_object()) throwWrongType(what);
    return value;
}

const nlohmann::json& required(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* member = optional(object, key);
    if (!member) throwMissing(key);
    return *member;
}

// The pointer leads into `object` itself, so it is valid only while that object lives and is not
// changed.
const nlohmann::json* optional(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string text(const nlohmann::json& value, std::string_view key) {
    if (!value.is_string()) throwWrongType(key);
    return value.get<std::string>();
}

bool flag(const nlohmann::json& value, std::string_view key) {
    if (!value.is_boolean()) throwWrongType(key);
    return value.get<bool>();
}

int64_t integer(const nlohmann::json& value, std::string_view key) {
    // is_number_integer() is also true for unsigned values, so these are excluded here and get
    // their own range check below; otherwise 9223372036854775808 would wrap to a negative number.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > uint64_t(INT64_MAX)) throwWrongType(key);
        return int64_t(number);
    }
    if (value.is_number_float()) {
        // The upper bound is exclusive because 2^63 is exact as a double but one more than
        // INT64_MAX; the lower bound -2^63 is itself a valid int64_t. So 45.0 gives 45, and 45.5
        // is a wrong type.
        const double number = value.get<double>();
        // A whole number written with a fraction part ("45.0") still names an integer.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63)
            return int64_t(number);
    }
    throwWrongType(key);
}

double real(const nlohmann::json& value, std::string_view key) {
    if (!value.is_number()) throwWrongType(key);
    return value.get<double>();
}

std::vector<std::string> texts(const nlohmann::json& value, std::string_view key) {
    if (!value.is_array()) throwWrongType(key);
    std::vector<std::string> result;
    result.reserve(value.size());
    for (const nlohmann::json& item : value) result.push_back(text(item, key));
    return result;
}

UUID uuid(const nlohmann::json& value, std::string_view key) {
    const std::optional<UUID> id = UUID::parse(text(value, key));
    // text() has already proved that the value is a string, so get() cannot fail while the message
    // is built.
    if (!id) throwUnknownValue(key, value.get<std::string>());
    return *id;
}

Timestamp date(const nlohmann::json& value, std::string_view key, DateCoding dates) {
    // The coding decides which JSON type is accepted: a number for reference seconds, a string for
    // ISO 8601. The other form is a wrong type, with no attempt to guess.
    if (dates == DateCoding::referenceSeconds) return Timestamp{real(value, key)};
    const std::optional<Timestamp> moment = timestampFromISO8601(text(value, key));
    if (!moment) throwUnknownValue(key, value.get<std::string>());
    return *moment;
}

nlohmann::json finite(double number, std::string_view key) {
    if (!std::isfinite(number))
        throw DataEncodingError(
            fmt::format("Не удалось записать данные: значение «{}» не является конечным числом.", key));
    return number;
}

nlohmann::json date(Timestamp moment, std::string_view key, DateCoding dates) {
    if (dates == DateCoding::referenceSeconds) return finite(moment.sinceReferenceDate, key);
    return iso8601Text(moment);
}

void throwUnreadableText() {
    throw DataDecodingError("Не удалось прочитать данные: текст не является правильным JSON.");
}

std::optional<std::string> Members::optionalText(std::string_view key) const {
    // A present value of another type still throws; only a missing key or null gives nothing. The
    // qualified name is needed because the member function text() hides the free one.
    if (const nlohmann::json* member = optional(key)) return json_fields::text(*member, key);
    return std::nullopt;
}

const nlohmann::json& Members::array(std::string_view key) const {
    const nlohmann::json& member = required(key);
    if (!member.is_array()) throwWrongType(key);
    return member;
}

}  // namespace json_fields

}  // namespace varnholt
