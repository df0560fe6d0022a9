#pragma once
// The teaching event model: per-stage categorical distributions over the teaching events
// with optional scenario cards, and a seeded, reproducible draw. An invalid row, a model
// that claims clinical validation or an unknown model type offers nothing: no operation
// fails after decoding.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/complication.h"
#include "simulator/teaching_scenario.h"

namespace varnholt {

struct EventScheduler {
    struct Row {
        std::string stage;                      ///< a stage id
        std::map<std::string, double> weights;  ///< event raw value → probability

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::string modelType;             ///< only the two "conditional-categorical-teaching-sampler-v1/-v2" are usable
    std::string provenance;            ///< carried, not interpreted
    bool clinicallyValidated = false;  ///< must be false for the model to be used
    std::vector<Row> rows;             ///< one distribution per stage
    std::optional<int64_t> trainingCards;                    ///< carried, not interpreted
    std::optional<std::string> datasetSHA256;                ///< carried, not verified
    std::optional<std::vector<TeachingScenario>> scenarios;  ///< scenario cards

    /// The events the model allows at `stage`, in ascending raw-value order; empty
    /// when the stage's row is missing, duplicated or invalid in any entry.
    std::vector<Complication> events(std::string_view stage) const;
    /// Draws an event for `stage` with `seed` and returns a matching card of `scenarios`
    /// (picked with the same generator) or a default card "<stage>-<event>" built from the
    /// event's own texts. Nothing when the stage offers no event.
    std::optional<TeachingScenario> sampleScenario(std::string_view stage, uint64_t seed) const;
    /// The event of sampleScenario() with the same arguments.
    std::optional<Complication> sample(std::string_view stage, uint64_t seed) const;

    friend bool operator==(const EventScheduler&, const EventScheduler&) = default;
};

/// Decodes the "event-model" resource. Throws DataDecodingError on a missing required
/// key, a wrong type or a scenario card whose event names no case. Weight keys are not
/// checked here; the draw refuses a row with an unknown key.
EventScheduler eventSchedulerFromJSON(const nlohmann::json& value);
EventScheduler decodeEventScheduler(std::string_view text);

}  // namespace varnholt
