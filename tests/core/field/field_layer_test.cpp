// The identity of the field's layers: names, Latin names, tints and textures by layer, the
// ten atlas parts in their loading order, and the titles of the scopes and drag actions.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "field/field_layer.h"
#include "field/field_mode.h"

namespace varnholt {

namespace {

// One row of expected answers. An empty latin or texture means that the layer must report none,
// which is not the same as reporting an empty string.
struct LayerCase {
    FieldLayer layer;
    std::string name;
    std::optional<std::string> latin;
    FieldColor tint;
    std::optional<std::string> texture;
};

// Shared by the vertebrae, the sacrum, the pelvis and any part outside the table, so a change of
// the bone tint is made here once.
constexpr FieldColor kBone{0.83, 0.76, 0.66, 1};

// Mask labels fall into three tints in these rows: 100 has its own, 200 and 201 share one, and 199
// has the same as 0, 5 and 7, so 199 and 200 pin the two sides of a change. The array is filled
// before main runs, so the FieldLayer factories must not depend on a global of another source file
// that is initialised at run time.
const LayerCase kLayerCases[] = {
    {FieldLayer::mask(100), "Метка 100", std::nullopt, {0.65, 0.71, 0.75, 1}, std::nullopt},
    {FieldLayer::mask(201), "Метка 201", std::nullopt, {0.54, 0.62, 0.63, 1}, std::nullopt},
    {FieldLayer::mask(200), "Метка 200", std::nullopt, {0.54, 0.62, 0.63, 1}, std::nullopt},
    {FieldLayer::mask(199), "Метка 199", std::nullopt, {0.77, 0.78, 0.73, 1}, std::nullopt},
    {FieldLayer::mask(5), "Метка 5", std::nullopt, {0.77, 0.78, 0.73, 1}, std::nullopt},
    {FieldLayer::mask(7), "Метка 7", std::nullopt, {0.77, 0.78, 0.73, 1}, std::nullopt},
    {FieldLayer::mask(0), "Метка 0", std::nullopt, {0.77, 0.78, 0.73, 1}, std::nullopt},
    {FieldLayer::signal(), "Изоповерхность", std::nullopt, {0.61, 0.67, 0.69, 1}, std::nullopt},
    {FieldLayer::bridge(), "Между контурами", std::nullopt, {0.93, 0.25, 0.34, 1}, std::nullopt},
    {FieldLayer::outlines(), "Исходные контуры", std::nullopt, {1, 149.0 / 255, 0, 1}, std::nullopt},
    {FieldLayer::atlas("FJ3165"), "L4 · Позвонок", "Vertebra lumbalis L4", kBone, "field_bone"},
    {FieldLayer::atlas("FJ3216"), "L4–L5 · Диск", "Discus intervertebralis L4–L5", {0.74, 0.65, 0.59, 1}, "field_disc"},
    {FieldLayer::atlas("FJ3168"), "L5 · Позвонок", "Vertebra lumbalis L5", kBone, "field_bone"},
    {FieldLayer::atlas("FJ3217"), "L5–S1 · Диск", "Discus intervertebralis L5–S1", {0.74, 0.65, 0.59, 1}, "field_disc"},
    {FieldLayer::atlas("FJ3393"), "Крестец", "Os sacrum", kBone, "field_bone"},
    {FieldLayer::atlas("pelvis"), "Тазовые кости", "Ossa coxae", kBone, "field_bone"},
    {FieldLayer::atlas("psoas"),
     "Большие поясничные мышцы",
     "Mm. psoas majores",
     {0.51, 0.205, 0.156, 1},
     "field_muscle"},
    {FieldLayer::atlas("piriformis"), "Грушевидные мышцы", "Mm. piriformes", {0.51, 0.205, 0.156, 1}, "field_muscle"},
    {FieldLayer::atlas("arteries"),
     "Аорта и подвздошные артерии",
     "Aorta abdominalis · Aa. iliacae",
     {0.62, 0.18, 0.16, 1},
     std::nullopt},
    {FieldLayer::atlas("veins"),
     "Нижняя полая и подвздошные вены",
     "V. cava inferior · Vv. iliacae",
     {0.31, 0.36, 0.48, 1},
     std::nullopt},
    // A part outside the table: its id as the name, no Latin name, a bone.
    {FieldLayer::atlas("FJ9999"), "FJ9999", std::nullopt, kBone, "field_bone"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayerCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const LayerCase& c, std::ostream* out) { *out << c.name; }

// Adds nothing to the base; it ties the row type to the suite name that TEST_P and the
// instantiation below share.
class LayerIdentity : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerIdentity, HasItsNameLatinTintAndTexture) {
    const LayerCase& c = GetParam();
    EXPECT_EQ(c.layer.name(), c.name);
    EXPECT_EQ(c.layer.latin(), c.latin);
    EXPECT_EQ(c.layer.tint(), c.tint);
    const std::optional<std::string_view> texture = c.layer.textureName();
    // The view is copied into a string so that both sides have the same type; a missing texture
    // stays missing and is not turned into an empty name.
    EXPECT_EQ(texture ? std::optional<std::string>(*texture) : std::nullopt, c.texture);
}

// Each row becomes a test of its own, numbered by its position, so a row inserted in the middle
// shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Table, LayerIdentity, ::testing::ValuesIn(kLayerCases));

TEST(AnatomicParts, AreTheTenPartsInLoadingOrderAndTheirAtlasLayers) {
    // Compared as a vector, so the sequence matters and not just the membership.
    const std::vector<std::string> order{"FJ3165", "FJ3216", "FJ3168",     "FJ3217",   "FJ3393",
                                         "pelvis", "psoas",  "piriformis", "arteries", "veins"};
    EXPECT_EQ(FieldLayer::anatomicParts(), order);
    // The set is derived from the same ids, which ties the two functions together: a part added to
    // one of them alone fails here. Order plays no role in this half.
    std::set<FieldLayer> layers;
    for (const std::string& id : order) layers.insert(FieldLayer::atlas(id));
    EXPECT_EQ(FieldLayer::anatomicSet(), layers);
}

TEST(AnatomicParts, GroupTheJoinedMeshes) {
    const auto& groups = FieldLayer::groups();
    // With the count fixed at five and five distinct keys looked up below, no further group can
    // exist unnoticed. A missing key makes at throw, which fails the test.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups.at("pelvis"), (std::vector<std::string>{"FJ3152", "FJ3288"}));
    EXPECT_EQ(groups.at("psoas"), (std::vector<std::string>{"FJ1431", "FJ1431M"}));
    EXPECT_EQ(groups.at("piriformis"), (std::vector<std::string>{"FJ1428", "FJ1428M"}));
    // The ids are not in numeric order, here or for the veins, and the comparison is sensitive to
    // order, so the lists must not be sorted.
    EXPECT_EQ(groups.at("arteries"),
              (std::vector<std::string>{"FJ1932", "FJ3464", "FJ3565", "FJ3466", "FJ3567", "FJ3468", "FJ3569"}));
    EXPECT_EQ(groups.at("veins"),
              (std::vector<std::string>{"FJ3659", "FJ3465", "FJ3566", "FJ3484", "FJ3568", "FJ3469", "FJ3570"}));
}

TEST(FieldTitles, AreTheRawValuesInCaseOrder) {
    // Collected by walking the arrays of all modes and actions, so a new, dropped or reordered
    // entry changes the list and fails the comparison.
    std::vector<std::string_view> modes, actions;
    for (const FieldMode mode : kAllFieldModes) modes.push_back(rawValue(mode));
    for (const FieldAction action : kAllFieldActions) actions.push_back(rawValue(action));
    EXPECT_EQ(modes, (std::vector<std::string_view>{"Атлас", "МРТ", "Вместе"}));
    EXPECT_EQ(actions, (std::vector<std::string_view>{"Обзор", "Зонд", "Срез"}));
}

TEST(FieldTitles, ParseOnlyTheExactTitles) {
    // Ties each title to its enumerator, which the test above does not do, since it sees only the
    // order of the titles.
    EXPECT_EQ(fieldMode("Вместе"), FieldMode::overlay);
    EXPECT_EQ(fieldMode("Атлас"), FieldMode::atlas);
    EXPECT_EQ(fieldMode("МРТ"), FieldMode::study);
    EXPECT_EQ(fieldAction("Обзор"), FieldAction::rotate);
    EXPECT_EQ(fieldAction("Зонд"), FieldAction::probe);
    EXPECT_EQ(fieldAction("Срез"), FieldAction::cut);
    // Near misses: enumerator names, another letter case, a trailing space and the empty string.
    // The parser must neither trim nor fold case.
    for (const char* text : {"Overlay", "overlay", "atlas", "вместе", "МРТ ", ""}) {
        EXPECT_EQ(fieldMode(text), std::nullopt) << text;
    }
    for (const char* text : {"cut", "rotate", "Срез ", "срез", ""}) {
        EXPECT_EQ(fieldAction(text), std::nullopt) << text;
    }
}

}  // namespace

}  // namespace varnholt
