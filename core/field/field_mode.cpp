/*
 * Forwards to the shared label templates; the explicit template argument is needed, since a plain
 * rawValue(mode) would pick this same overload and recurse forever.
 */
#include "field/field_mode.h"

namespace varnholt {

std::string_view rawValue(FieldMode mode) { return rawValue<FieldMode>(mode); }
std::string_view rawValue(FieldAction action) { return rawValue<FieldAction>(action); }
std::optional<FieldMode> fieldMode(std::string_view rawValue) { return fromRawValue<FieldMode>(rawValue); }
std::optional<FieldAction> fieldAction(std::string_view rawValue) { return fromRawValue<FieldAction>(rawValue); }

}  // namespace varnholt
