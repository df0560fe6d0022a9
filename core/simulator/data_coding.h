#pragma once
// How the simulator's stored documents are coded and how their coding fails.
// what() of both errors is a finished Russian sentence that may be shown as it is.
#include <stdexcept>

namespace varnholt {

/// The date form of a document: the preferences store keeps a number of seconds since
/// 2001-01-01 00:00:00 UTC; the exported training journal keeps ISO 8601 text.
enum class DateCoding { referenceSeconds, iso8601 };

/// A document that cannot be read: not JSON, a missing required key, a value of the
/// wrong type, a raw value that names no case, an identifier or date that does not parse.
class DataDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value that cannot be written: a non-finite number (JSON has none; writing null
/// would make the whole document unreadable later) or a date outside the text form.
class DataEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnholt
