/*
 * Turns a decoded teaching model into reproducible draws of complications. Both events() and
 * sampleScenario() go through distribution(), which rechecks the model and the requested stage on
 * each call, so a change to the public fields takes effect at once and nothing is cached.
 * sampleScenario() spends the first number of a freshly seeded generator on the event and, when
 * cards match, a second one on the card; sample() keeps only the event of that result. Decoding
 * checks JSON types, while the rules about weights, stages and event names wait until a stage is
 * asked for.
 */
#include "simulator/event_scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "simulator/curriculum.h"
#include "simulator/json_fields.h"
#include "simulator/seeded_generator.h"
#include "simulator/training_session_json.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

namespace {

using Distribution = std::vector<std::pair<Complication, double>>;

bool isUsableModelType(std::string_view type) {
    return type == "conditional-categorical-teaching-sampler-v1" ||
           type == "conditional-categorical-teaching-sampler-v2";
}

/// The validated distribution of one stage; any fault anywhere gives the empty list.
Distribution distribution(const EventScheduler& model, std::string_view stage) {
    if (model.clinicallyValidated || !isUsableModelType(model.modelType) || !Curriculum::isStageID(stage)) return {};
    const EventScheduler::Row* row = nullptr;
    for (const EventScheduler::Row& candidate : model.rows) {
        if (candidate.stage != stage) continue;
        // The scan goes on after a match so that a second row for the same stage is noticed;
        // stopping at the first would let row order decide which weights count.
        if (row) return {};  // duplicate rows disable the stage
        row = &candidate;
    }
    if (!row) return {};
    // The map already holds its keys in ascending byte order.
    Distribution list;
    for (const auto& [key, weight] : row->weights) {
        // A zero weight refuses the whole row instead of dropping one event, so each listed event
        // has a positive weight.
        if (!std::isfinite(weight) || !(weight > 0)) return {};
        const std::optional<Complication> event = complicationNamed(key);
        if (!event || !supports(*event, stage)) return {};
        list.emplace_back(*event, weight);
    }
    double sum = 0.0;
    for (const auto& entry : list) sum = sum + entry.second;
    // The tolerance absorbs binary rounding: ten weights of 0.1 add up to slightly under 1 and
    // pass, while 0.5 and 0.4 are refused. A sum that overflowed to infinity also fails this
    // comparison.
    if (!(std::fabs(sum - 1.0) < 1e-8)) return {};
    return list;
}

}  // namespace

std::vector<Complication> EventScheduler::events(std::string_view stage) const {
    std::vector<Complication> result;
    for (const auto& entry : distribution(*this, stage)) result.push_back(entry.first);
    return result;
}

std::optional<TeachingScenario> EventScheduler::sampleScenario(std::string_view stage, uint64_t seed) const {
    const Distribution list = distribution(*this, stage);
    if (list.empty()) return std::nullopt;
    // The last event is the fallback: the weights may add up to slightly less than 1, so a draw
    // very close to 1 can leave the remainder non-negative after the whole loop.
    Complication chosen = list.back().first;
    SeededGenerator generator(seed);
    double remainder = generator.nextUnit();
    for (const auto& [event, weight] : list) {
        // Walks the cumulative distribution by subtraction. With weights 0.25 and 0.75, a draw of
        // 0.4 leaves 0.15 after the first event and goes below zero at the second, which is
        // chosen. List order therefore decides the result for a given seed.
        remainder = remainder - weight;
        if (remainder < 0) {
            chosen = event;
            break;
        }
    }
    std::vector<const TeachingScenario*> candidates;
    if (scenarios)
        for (const TeachingScenario& card : *scenarios)
            if (card.stage == stage && card.event == chosen) candidates.push_back(&card);
    // This must stay the generator's second draw, and the candidates must keep the order of the
    // cards, or the same seed would give another card.
    if (!candidates.empty()) return *candidates[generator.next(candidates.size())];

    std::string id(stage);
    id += '-';
    id += rawValue(chosen);
    return TeachingScenario{std::move(id), std::string(stage), chosen, std::string(title(chosen)),
                            std::string(reviewPrompt(chosen))};
}

std::optional<Complication> EventScheduler::sample(std::string_view stage, uint64_t seed) const {
    const std::optional<TeachingScenario> card = sampleScenario(stage, seed);
    if (!card) return std::nullopt;
    return card->event;
}

EventScheduler eventSchedulerFromJSON(const json& value) {
    const field::Members object(value, "event-model");
    EventScheduler model;
    model.modelType = object.text("modelType");
    model.provenance = object.text("provenance");
    model.clinicallyValidated = object.flag("clinicallyValidated");
    for (const json& item : object.array("rows")) {
        const field::Members row(item, "rows");
        EventScheduler::Row parsed;
        parsed.stage = row.text("stage");
        const json& weights = field::object(row.required("weights"), "weights");
        for (const auto& [key, weight] : weights.items()) parsed.weights[key] = field::real(weight, "weights");
        model.rows.push_back(std::move(parsed));
    }
    if (const json* cards = object.optional("trainingCards"))
        model.trainingCards = field::integer(*cards, "trainingCards");
    model.datasetSHA256 = object.optionalText("datasetSHA256");
    if (const json* cards = object.optional("scenarios")) {
        // optional() checks only for presence, so the array type is tested here. An empty array
        // gives a present but empty list, which differs from a missing key in operator== yet leads
        // to the same default card in a draw.
        if (!cards->is_array()) field::throwWrongType("scenarios");
        model.scenarios.emplace();
        for (const json& card : *cards) model.scenarios->push_back(teachingScenarioFromJSON(card));
    }
    return model;
}

EventScheduler decodeEventScheduler(std::string_view text) {
    return field::decodeDocument(text, eventSchedulerFromJSON);
}

}  // namespace varnholt
