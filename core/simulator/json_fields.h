#pragma once
// Strict reading and careful writing of the simulator's JSON members. Used by the
// codecs of this folder only. Every failure is a DataDecodingError/DataEncodingError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/data_coding.h"
#include "simulator/timestamp.h"
#include "support/uuid_value.h"

namespace json_fields {

[[noreturn]] void throwMissing(std::string_view key);
[[noreturn]] void throwWrongType(std::string_view key);
[[noreturn]] void throwUnknownValue(std::string_view key, std::string_view raw);

/// `value` must be a JSON object (for the document or member named `what`).
const nlohmann::json& object(const nlohmann::json& value, std::string_view what);
/// The member `key`; a missing key or null is an error.
const nlohmann::json& required(const nlohmann::json& object, std::string_view key);
/// The member `key`, or nothing when it is missing or null.
const nlohmann::json* optional(const nlohmann::json& object, std::string_view key);

std::string text(const nlohmann::json& value, std::string_view key);
bool flag(const nlohmann::json& value, std::string_view key);
/// A JSON integer, or a number with no fraction that fits 64 bits.
int64_t integer(const nlohmann::json& value, std::string_view key);
/// Any JSON number.
double real(const nlohmann::json& value, std::string_view key);
std::vector<std::string> texts(const nlohmann::json& value, std::string_view key);
UUID uuid(const nlohmann::json& value, std::string_view key);
Timestamp date(const nlohmann::json& value, std::string_view key, DateCoding dates);

/// A finite number for writing; throws DataEncodingError otherwise.
nlohmann::json finite(double number, std::string_view key);
nlohmann::json date(Timestamp moment, std::string_view key, DateCoding dates);

/// Parses JSON text; throws DataDecodingError on malformed text.
nlohmann::json parse(std::string_view text);

}  // namespace json_fields
