/*
 * Turns the capabilities reply into three flags, after the shared envelope check has compared the
 * account with the expected subject. Each role must be an object with its own "available" flag; a
 * malformed one fails the whole reply instead of reading as false.
 */
#include "cabinet/capabilities_reader.h"

#include <string>

#include "cabinet/wire.h"

namespace varnholt {

namespace {

using nlohmann::json;

const json& role(const json& roles, std::string_view name) {
    const json* value = wire::member(roles, name);
    if (value == nullptr || !value->is_object()) throw CabinetReadError(CabinetFailure::format);
    return *value;
}

bool available(const json& role) { return wire::boolean(wire::member(role, "available")); }

}  // namespace

CabinetCapabilities readCapabilities(std::string_view data, std::string_view subject) {
    const json reply = wire::envelope(data, std::string(subject), /*plan=*/false);
    const json* roles = wire::member(reply, "roles");
    if (roles == nullptr || !roles->is_object()) throw CabinetReadError(CabinetFailure::format);
    // Both roles are looked up before any flag is read, because a reply without either is broken.
    const json& doctor = role(*roles, "doctor");
    const json& researcher = role(*roles, "researcher");

    CabinetCapabilities capabilities;
    // Only the patient role may be missing, which leaves its flag false.
    if (wire::member(*roles, "patient") != nullptr) capabilities.patient = available(role(*roles, "patient"));
    capabilities.doctor = available(doctor);
    capabilities.researcher = available(researcher);
    return capabilities;
}

}  // namespace varnholt
