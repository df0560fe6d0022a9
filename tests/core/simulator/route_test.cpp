// The fixed instruments, route and teaching events: lookups by raw value, the stage
// table's exceptions, the single-precision distance and which events fit which stage.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "simulator/complication.h"
#include "simulator/curriculum.h"
#include "simulator/surgical_tool.h"

namespace varnholt {

namespace {

// Going from case to raw value and back must give the same case. The lookup is exact: the title
// "Kerrison" differs from the raw value in its capital letter and a trailing space is not trimmed,
// so both find nothing.
TEST(SimulatorRoute, RawValuesNameCasesExactly) {
    for (SurgicalTool tool : allSurgicalTools()) EXPECT_EQ(surgicalToolNamed(rawValue(tool)), tool);
    for (Complication event : allComplications()) EXPECT_EQ(complicationNamed(rawValue(event)), event);
    EXPECT_FALSE(surgicalToolNamed("Kerrison"));
    EXPECT_FALSE(surgicalToolNamed("kerrison "));
    EXPECT_FALSE(surgicalToolNamed(""));
    EXPECT_FALSE(complicationNamed("DuralTear"));
    EXPECT_EQ(title(SurgicalTool::kerrison), "Kerrison");
    // Pins the last entry of each list, so a case appended behind it is noticed here.
    EXPECT_EQ(rawValue(allSurgicalTools().back()), "suture");
    EXPECT_EQ(rawValue(allComplications().back()), "handoverIncomplete");
}

TEST(SimulatorRoute, CuttingAndCriticalSets) {
    // Joining the names into one text checks membership and order in a single comparison, and a
    // failure prints the whole set.
    std::string cutting;
    for (SurgicalTool tool : allSurgicalTools())
        if (isCutting(tool)) cutting += std::string(rawValue(tool)) + " ";
    EXPECT_EQ(cutting, "scalpel drill kerrison pituitary bipolar ");
    // Collects the events that are not critical, the shorter list to spell out.
    std::string recoverable;
    for (Complication event : allComplications())
        if (!isCritical(event)) recoverable += std::string(rawValue(event)) + " ";
    EXPECT_EQ(recoverable, "venousBleeding obscuredView trackingLoss ");
}

TEST(SimulatorRoute, StagesInRouteOrderWithTheirExceptions) {
    const auto& stages = Curriculum::stages();
    std::string ids;
    for (const TrainingStage& stage : stages) ids += std::string(stage.id) + " ";
    EXPECT_EQ(ids, "plan level access corridor optics bone ligament root fragment inspect field closure ");
    // The access stage is the exception: its target is skin, while elsewhere the target equals the
    // identifier.
    for (const TrainingStage& stage : stages)
        if (stage.id != "access") {
            EXPECT_EQ(stage.target, stage.id);
        }
    EXPECT_EQ(stages[2].target, "skin");
    // Index 5 is bone and index 8 below is fragment, counted from 0 in the order checked above.
    EXPECT_EQ(stages[5].position, (Point3{-0.018f, 0.022f, 0.022f}));
    EXPECT_EQ(stages[8].radius, 0.008f);
    EXPECT_TRUE(stages[4].requiresOptics);
    EXPECT_FALSE(stages[11].requiresOptics);
    // An index outside 0 to 11 is clamped to the nearest end, so -4 gives the first stage and 12
    // the last.
    EXPECT_EQ(Curriculum::stageAt(-4).id, "plan");
    EXPECT_EQ(Curriculum::stageAt(12).id, "closure");
    EXPECT_TRUE(Curriculum::isStageID("closure"));
    // skin is a target and not an identifier, and the two must not be mixed up.
    EXPECT_FALSE(Curriculum::isStageID("skin"));
}

TEST(SimulatorRoute, DistanceInSinglePrecision) {
    const Point3 origin{0.0f, 0.0f, 0.055f};
    EXPECT_EQ(origin.distance(origin), 0.0f);
    // Exact equality: the result must be the same float, with no double-precision remainder.
    EXPECT_EQ(origin.distance({0.03f, 0.0f, 0.055f}), 0.03f);
    // 9 + 16 + 144 is 169, whose root is exactly 13.
    EXPECT_EQ((Point3{0, 0, 0}).distance({3, 4, 12}), 13.0f);
    // NaN must pass through to the result; a later comparison with a radius is then false.
    EXPECT_TRUE(std::isnan(origin.distance({NAN, 0, 0})));
}

struct SupportCase {
    Complication event;
    const char* stage;
    bool supported;
};

// The rules differ by event: hypertension is excluded from listed stages, while handoverIncomplete
// is accepted at closure and matched by exact spelling. venousBleeding is accepted even at a name
// that is no stage, so supports does not check that the stage exists; a caller that needs this
// must check it separately.
const SupportCase kSupportCases[] = {
    {Complication::hypertension, "optics", false},
    {Complication::hypertension, "ligament", false},
    {Complication::hypertension, "inspect", false},
    {Complication::hypertension, "root", true},
    {Complication::inadequateAnesthesia, "plan", false},
    {Complication::inadequateAnesthesia, "optics", true},
    {Complication::preparationMismatch, "level", true},
    {Complication::preparationMismatch, "access", false},
    {Complication::unexpectedConsciousnessChange, "closure", true},
    {Complication::unexpectedConsciousnessChange, "field", false},
    {Complication::handoverIncomplete, "closure", true},
    {Complication::handoverIncomplete, "Closure", false},
    {Complication::handoverIncomplete, "bone", false},
    {Complication::venousBleeding, "no such stage", true},
    {Complication::trackingLoss, "", true},
};

TEST(SimulatorRoute, EventsSupportTheirStages) {
    for (const SupportCase& c : kSupportCases)
        EXPECT_EQ(supports(c.event, c.stage), c.supported) << rawValue(c.event) << " at " << c.stage;
}

}  // namespace

}  // namespace varnholt
