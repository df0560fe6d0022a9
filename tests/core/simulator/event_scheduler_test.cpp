// The teaching event model: the generator's fixed outputs, the per-stage validation that
// empties a whole stage on any bad entry, the roulette and the choice among cards.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "simulator/data_coding.h"
#include "simulator/event_scheduler.h"
#include "simulator/seeded_generator.h"

namespace varnholt {

namespace {

using Weights = std::map<std::string, double>;

// Builds a model that passes the model-level checks: a v1 type string and clinicallyValidated left
// at its default. A test then varies the rows, or changes one field afterwards, so a refusal can
// be traced to that single change.
EventScheduler modelWith(std::vector<EventScheduler::Row> rows) {
    EventScheduler model;
    model.modelType = "conditional-categorical-teaching-sampler-v1";
    model.provenance = "test";
    model.rows = std::move(rows);
    return model;
}

TEST(SimulatorGenerator, SplitMix64Outputs) {
    SeededGenerator generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFull);
    // The unit value is the low 53 bits of the first output divided by 2^53. For seed 0 the low
    // bits of 0xE220A8397B1DCDAF are 0x0A8397B1DCDAF, which gives about 0.0205; scaling the high
    // bits would give about 0.883. A 53-bit integer fits a double exactly, so plain equality is
    // right here.
    EXPECT_EQ(SeededGenerator(0).nextUnit(), 0.020535221540219584);
    EXPECT_EQ(SeededGenerator(2).nextUnit(), 0.756575637666822);
}

TEST(SimulatorGenerator, BoundedChoiceRedrawsInTheBiasedZone) {
    // With a bound just above 2^63 about half the draws fall into the biased zone.
    SeededGenerator generator(0);
    // 2^64 holds one full range of 2^63 + 1 values and leaves 2^63 - 1 over, and accepting those
    // would favour some results. The first raw output for seed 0 scaled to this bound would be
    // about 8.15e18, yet the first expected result is about 2.4e17, so that output was dropped and
    // another drawn.
    const uint64_t bound = (uint64_t{1} << 63) + 1;
    // The elements of a braced list are evaluated from left to right, so the vector holds the
    // draws in the order they were made. Function arguments would give no such guarantee.
    const std::vector<uint64_t> drawn = {generator.next(bound), generator.next(bound), generator.next(bound),
                                         generator.next(bound)};
    EXPECT_THAT(drawn, ::testing::ElementsAre(243808509735772839ull, 8954805688390271222ull, 980875101213047373ull,
                                              1603648013000153456ull));
    // A small bound makes redraws extremely rare, so this pins how a raw output is mapped into 0
    // to 6.
    SeededGenerator small(12345);
    std::vector<uint64_t> sevens;
    for (int i = 0; i < 5; ++i) sevens.push_back(small.next(7));
    EXPECT_THAT(sevens, ::testing::ElementsAre(0, 1, 0, 1, 3));
    SeededGenerator one(99);
    // A bound of 1 leaves 0 as the sole result, and the call must still return.
    EXPECT_EQ(one.next(1), 0u);
}

TEST(SimulatorScheduler, EventsInKeyOrderAndRouletteByWeight) {
    // The row names venousBleeding first, but std::map sorts by key, so obscuredView comes first.
    // That order also lays out the roulette: obscuredView covers draws from 0 up to 0.5 and
    // venousBleeding the rest. Changing the order would change which event an existing seed
    // yields.
    const EventScheduler model = modelWith({{"bone", Weights{{"venousBleeding", 0.5}, {"obscuredView", 0.5}}}});
    EXPECT_THAT(model.events("bone"), ::testing::ElementsAre(Complication::obscuredView, Complication::venousBleeding));
    // Seed 0 draws 0.0205…, seed 2 draws 0.7565….
    EXPECT_EQ(model.sample("bone", 0), Complication::obscuredView);
    EXPECT_EQ(model.sample("bone", 2), Complication::venousBleeding);
}

TEST(SimulatorScheduler, BoundaryBelongsToTheNextEvent) {
    // A fresh generator with the same seed repeats the draw that sample will make, so the first
    // weight can be set to exactly that number.
    const double u = SeededGenerator(0).nextUnit();
    const EventScheduler atBoundary = modelWith({{"plan", Weights{{"duralTear", u}, {"venousBleeding", 1.0 - u}}}});
    // An event owns its interval without the upper end. duralTear covers 0 up to u, and a draw
    // equal to u is no longer below it, so the next event is taken.
    EXPECT_EQ(atBoundary.sample("plan", 0), Complication::venousBleeding);
    // The control case: 0.0205 lies below 0.03, so the first event keeps the draw.
    const EventScheduler above = modelWith({{"plan", Weights{{"duralTear", 0.03}, {"venousBleeding", 0.97}}}});
    EXPECT_EQ(above.sample("plan", 0), Complication::duralTear);
}

// One row of weights for the bone stage, and whether the stage should offer events with it.
struct StageCase {
    const char* name;
    Weights weights;
    bool usable;
};

const double kInf = std::numeric_limits<double>::infinity();

// The sums show that the tolerance accepts 1 + 1e-9 and refuses 0.9999 and 1.0001. The zero and
// negative rows still add up to 1, so a sum check alone would let them through. NaN compares false
// with everything, so a check must be written to fail on it. handoverIncomplete is a real event
// that the bone stage does not support, unlike the unknown name Bleeding.
const StageCase kStageCases[] = {
    {"SumWithinTolerance", {{"venousBleeding", 0.5}, {"obscuredView", 0.5 + 1e-9}}, true},
    {"SumTooSmall", {{"venousBleeding", 0.5}, {"obscuredView", 0.4999}}, false},
    {"SumTooLarge", {{"venousBleeding", 0.5}, {"obscuredView", 0.5001}}, false},
    {"ZeroWeight", {{"venousBleeding", 1.0}, {"obscuredView", 0.0}}, false},
    {"NegativeWeight", {{"venousBleeding", 1.5}, {"obscuredView", -0.5}}, false},
    {"InfiniteWeight", {{"venousBleeding", kInf}}, false},
    {"NaNWeight", {{"venousBleeding", std::nan("")}, {"obscuredView", 1.0}}, false},
    {"UnknownEvent", {{"venousBleeding", 0.5}, {"Bleeding", 0.5}}, false},
    {"UnsupportedAtStage", {{"venousBleeding", 0.5}, {"handoverIncomplete", 0.5}}, false},
    {"EmptyRow", {}, false},
};

TEST(SimulatorScheduler, AnyBadEntryEmptiesTheStage) {
    for (const StageCase& c : kStageCases) {
        // The plan row is a valid control beside the row under test, showing that a refusal stays
        // within its own stage.
        const EventScheduler model = modelWith({{"bone", c.weights}, {"plan", {{"duralTear", 1.0}}}});
        EXPECT_EQ(!model.events("bone").empty(), c.usable) << c.name;
        // Sampling must agree with events(): a refused stage gives an empty optional and not a
        // card drawn from the entries that were still good.
        EXPECT_EQ(model.sampleScenario("bone", 7).has_value(), c.usable) << c.name;
        EXPECT_EQ(model.events("plan").size(), 1u) << c.name << ": other stages keep working";
    }
}

TEST(SimulatorScheduler, ModelLevelRefusals) {
    const Weights sure = {{"venousBleeding", 1.0}};
    // Two rows for one stage are ambiguous, so neither is used even when they are identical.
    EXPECT_TRUE(modelWith({{"bone", sure}, {"bone", sure}}).events("bone").empty());
    // The duplicate harms its own stage alone; root has a single row and stays usable.
    EXPECT_EQ(modelWith({{"bone", sure}, {"bone", sure}, {"root", sure}}).events("root").size(), 1u);
    // The row itself is valid, but skin is no stage identifier. It is the target of the access
    // stage, and rows are matched to stages by identifier.
    EXPECT_TRUE(modelWith({{"skin", sure}}).events("skin").empty());
    EXPECT_TRUE(modelWith({{"bone", sure}}).events("root").empty());

    EventScheduler validated = modelWith({{"bone", sure}});
    // A model that claims clinical validation is refused as a whole, although its rows are
    // unchanged and would otherwise be usable.
    validated.clinicallyValidated = true;
    EXPECT_TRUE(validated.events("bone").empty());
    EXPECT_FALSE(validated.sample("bone", 0));

    EventScheduler v2 = modelWith({{"bone", sure}});
    // The type string acts as a version gate: v1 and v2 are accepted, and v3 is refused with the
    // very same rows.
    v2.modelType = "conditional-categorical-teaching-sampler-v2";
    EXPECT_EQ(v2.events("bone").size(), 1u);
    v2.modelType = "conditional-categorical-teaching-sampler-v3";
    EXPECT_TRUE(v2.events("bone").empty());
}

TEST(SimulatorScheduler, HandoverAtClosure) {
    const EventScheduler model = modelWith({{"closure", {{"handoverIncomplete", 1.0}}}});
    // A single weight of 1.0 covers the whole range of a unit draw, so the outcome does not depend
    // on the seed.
    EXPECT_EQ(model.sample("closure", 5121), Complication::handoverIncomplete);
}

TEST(SimulatorScheduler, DefaultCardWithoutScenarios) {
    const EventScheduler model = modelWith({{"bone", {{"venousBleeding", 1.0}}}});
    const auto card = model.sampleScenario("bone", 0);
    // Stops the test here if there is no card, because the lines below dereference the optional.
    ASSERT_TRUE(card);
    // Without written scenarios the card is assembled: the identifier joins stage and event raw
    // value with a hyphen, and the cue and prompt come from the event's own texts.
    EXPECT_EQ(card->id, "bone-venousBleeding");
    EXPECT_EQ(card->stage, "bone");
    EXPECT_EQ(card->event, Complication::venousBleeding);
    EXPECT_EQ(card->cue, title(Complication::venousBleeding));
    EXPECT_EQ(card->reviewPrompt, reviewPrompt(Complication::venousBleeding));
}

TEST(SimulatorScheduler, CardChosenWithTheSameGenerator) {
    EventScheduler model = modelWith({{"bone", {{"venousBleeding", 1.0}}}});
    // Only a, b and c match both the stage and the drawn event; the other two differ in one of
    // them. They sit in between on purpose: b is at index 2 of the full list but index 1 of the
    // matching ones, so choosing before filtering would give different cards.
    model.scenarios = std::vector<TeachingScenario>{
        {"a", "bone", Complication::venousBleeding, "A", "?"},
        {"other-stage", "root", Complication::venousBleeding, "X", "?"},
        {"b", "bone", Complication::venousBleeding, "B", "?"},
        {"other-event", "bone", Complication::obscuredView, "Y", "?"},
        {"c", "bone", Complication::venousBleeding, "C", "?"},
    };
    // After the unit draw, seed 0 picks index 1 of three, seed 1 index 2, seed 7 index 0.
    EXPECT_EQ(model.sampleScenario("bone", 0)->id, "b");
    EXPECT_EQ(model.sampleScenario("bone", 1)->id, "c");
    EXPECT_EQ(model.sampleScenario("bone", 7)->id, "a");
    // The seed alone must fix the result, with no state carried from one call to the next.
    for (uint64_t seed = 0; seed < 20; ++seed)
        EXPECT_EQ(model.sampleScenario("bone", seed), model.sampleScenario("bone", seed));
}

TEST(SimulatorScheduler, DecodesTheResource) {
    // The unknown key is ignored and the null digest reads as absent. Decoding keeps the rows as
    // given; the weights are judged later, when events() is asked.
    const EventScheduler model = decodeEventScheduler(R"({
        "modelType": "conditional-categorical-teaching-sampler-v2",
        "provenance": "Учебный пример", "clinicallyValidated": false, "extra": 1,
        "rows": [{"stage": "plan", "weights": {"obscuredView": 0.25, "venousBleeding": 0.75}}],
        "trainingCards": 40, "datasetSHA256": null,
        "scenarios": [{"id": "s1", "stage": "plan", "event": "obscuredView", "cue": "c", "reviewPrompt": "r"}]
    })");
    EXPECT_EQ(model.rows.size(), 1u);
    EXPECT_EQ(model.trainingCards, 40);
    EXPECT_FALSE(model.datasetSHA256);
    ASSERT_TRUE(model.scenarios);
    EXPECT_EQ(model.scenarios->front().event, Complication::obscuredView);
    // Both events are supported at plan and 0.25 + 0.75 is 1, so the decoded row also passes the
    // stage checks.
    EXPECT_EQ(model.events("plan").size(), 2u);

    // The three optional keys may be left out altogether. The type "x" decodes without an error,
    // since the type is checked when events are requested and not here.
    const EventScheduler bare =
        decodeEventScheduler(R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": []})");
    EXPECT_FALSE(bare.scenarios);
    EXPECT_FALSE(bare.trainingCards);
    EXPECT_FALSE(bare.datasetSHA256);

    const EventScheduler digested = decodeEventScheduler(
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": [],
            "datasetSHA256": "9f86d0"})");
    EXPECT_EQ(digested.datasetSHA256, "9f86d0");
}

TEST(SimulatorScheduler, RefusesMalformedResources) {
    // Each text has one defect: a required key left out, a value of the wrong JSON type, a
    // fractional count, an unknown event on a card, a top level that is no object, or truncated
    // syntax. Unlike bad weights, which quietly empty a stage, these must throw.
    const char* const refused[] = {
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": "no", "rows": []})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false,
            "rows": [{"stage": "plan", "weights": {"venousBleeding": "1"}}]})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false,
            "rows": [{"stage": "plan"}]})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": [],
            "scenarios": [{"id": "s", "stage": "plan", "event": "Bleeding", "cue": "c", "reviewPrompt": "r"}]})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": [],
            "trainingCards": 2.5})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": {}})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false,
            "rows": [{"stage": "plan", "weights": [0.5, 0.5]}]})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": [],
            "datasetSHA256": 5})",
        R"({"modelType": "x", "provenance": "p", "clinicallyValidated": false, "rows": [],
            "scenarios": {}})",
        R"([1, 2])",
        "{",
    };
    // Syntax errors must arrive as the same exception type as wrong content, so a caller needs one
    // handler.
    for (const char* text : refused) EXPECT_THROW(decodeEventScheduler(text), DataDecodingError) << text;
}

}  // namespace

}  // namespace varnholt
