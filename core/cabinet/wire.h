#pragma once
// The rules by which every cabinet reader takes values out of the service's JSON, and the
// envelope check every reply passes first. Each rule takes a possibly absent value (the
// value under a key; nullptr when the key is missing) and returns a plain value or throws
// CabinetReadError with the rule's case. Pure; any thread.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cabinet/cabinet_failure.h"

namespace varnholt::wire {

/// The value under `key` of an object; nullptr when the key is missing or `object` is no
/// object. A JSON null is returned as it is (the rules treat it as absent).
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

/// The text trimmed of white space and line breaks (Unicode) at both ends.
std::string trimmed(std::string_view text);

/// The reply's top-level object after the envelope check: JSON object (else format),
/// "schema" "ombrisk.care-preparation/v1" with `plan`, else "ombrisk.native-cabinet/v1"
/// (format), no "error" member whatever its value (format); with `plan` nothing more;
/// otherwise a "subject" text not blank after trimming (account) that equals `subject`
/// exactly when one is given (account).
nlohmann::json envelope(std::string_view data, const std::optional<std::string>& subject, bool plan);

/// JSON true or false only; else format.
bool boolean(const nlohmann::json* value);
/// A JSON integer (never a Boolean, a number with a fraction or exponent, or text) that
/// fits 64 signed bits and is at least `minimum`; else format.
int64_t integer(const nlohmann::json* value, int64_t minimum);
/// Text in the canonical 8-4-4-4-12 form, any letter case; returned in lower case; else format.
std::string uuid(const nlohmann::json* value);
/// Text, trimmed; anything else (absent included) gives empty text. Never fails.
std::string string(const nlohmann::json* value);
/// Text not empty after trimming, returned trimmed; else format.
std::string required(const nlohmann::json* value);
/// Text of exactly 64 characters 0–9, a–f, unchanged; else integrity.
std::string digest(const nlohmann::json* value);
/// Whether the value is text in the internet date-time form (support: parseInternetDate).
/// Never fails.
bool date(const nlohmann::json* value);
/// The non-empty parts in order joined with " · "; empty when all are empty.
std::string join(std::initializer_list<std::string_view> parts);
/// An array whose every element is an object (empty accepted), as pointers into it; else
/// format (a missing value and null included).
std::vector<const nlohmann::json*> objects(const nlohmann::json* value);
/// A number's decimal text as the reader renders it: integers in plain digits, other
/// numbers as nlohmann writes them.
std::string numberText(const nlohmann::json& number);

}  // namespace varnholt::wire
