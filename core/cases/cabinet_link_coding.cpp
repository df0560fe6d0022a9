/*
 * Writes a cabinet link as three text members and reads it back.
 */
#include "cases/cabinet_link_coding.h"

#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

json toJSON(const CabinetLink& link) {
    return {{"account", link.account}, {"kind", std::string(rawValue(link.kind))}, {"id", link.id}};
}

CabinetLink cabinetLinkFromJSON(const json& value) {
    const field::Members object(value, "cabinetLink");
    const std::string kind = object.text("kind");
    const std::optional<CabinetKind> parsed = fromRawValue<CabinetKind>(kind);
    // A kind that names no case ends the reading here, before `*parsed` is used; no default kind
    // is put in its place.
    if (!parsed) field::throwUnknownValue("kind", kind);
    return {object.text("account"), *parsed, object.text("id")};
}

}  // namespace varnholt
