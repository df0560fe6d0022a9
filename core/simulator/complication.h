#pragma once
// The twelve teaching events an instructor or the event model can raise in a session.
// In stored documents an event is its raw value, the case name ("venousBleeding").
#include <array>
#include <optional>
#include <string_view>

namespace varnholt {

enum class Complication {
    venousBleeding,
    obscuredView,
    duralTear,
    neuralAlert,
    vascularEmergency,
    wrongLevel,
    trackingLoss,
    preparationMismatch,
    hypertension,
    inadequateAnesthesia,
    unexpectedConsciousnessChange,
    handoverIncomplete,
};

/// Every event in declaration order (the instructor panel's order).
const std::array<Complication, 12>& allComplications();

/// The case name, e.g. "duralTear"; also the event's identity.
std::string_view rawValue(Complication event);
/// The event whose raw value is exactly `raw`, or nothing ("DuralTear" names none).
std::optional<Complication> complicationNamed(std::string_view raw);

/// Russian name of the event.
std::string_view title(Complication event);
/// The instruction shown when the event starts.
std::string_view explanation(Complication event);
/// The debriefing question of the event.
std::string_view reviewPrompt(Complication event);
/// False only for venousBleeding, obscuredView and trackingLoss (the recoverable ones).
bool isCritical(Complication event);
/// Whether the event may occur at the stage with this id (exact text; the first seven
/// events accept any text at all).
bool supports(Complication event, std::string_view stage);

}  // namespace varnholt
