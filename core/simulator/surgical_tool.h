#pragma once
// The twelve training instruments of the simulator. In stored documents an instrument
// is its raw value, the case name ("kerrison"), matched exactly and case-sensitively.
#include <array>
#include <optional>
#include <string_view>

namespace varnholt {

enum class SurgicalTool {
    pointer,
    scalpel,
    retractor,
    microscope,
    drill,
    kerrison,
    probe,
    pituitary,
    suction,
    bipolar,
    cottonoid,
    suture,
};

/// Every instrument in declaration order (the order of every list on screen).
const std::array<SurgicalTool, 12>& allSurgicalTools();

/// The case name, e.g. "kerrison"; also the instrument's identity.
std::string_view rawValue(SurgicalTool tool);
/// The instrument whose raw value is exactly `raw`, or nothing ("Kerrison" names none).
std::optional<SurgicalTool> surgicalToolNamed(std::string_view raw);

/// Russian name shown on screen ("Указатель", …; "Kerrison" stays Latin).
std::string_view title(SurgicalTool tool);
/// Name of the instrument's icon image ("cursorarrow", "pencil.tip", …).
std::string_view icon(SurgicalTool tool);
/// One sentence on what the working part does in the exercise.
std::string_view purpose(SurgicalTool tool);
/// True for scalpel, drill, kerrison, pituitary and bipolar.
bool isCutting(SurgicalTool tool);

}  // namespace varnholt
