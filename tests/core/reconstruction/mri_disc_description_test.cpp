// The structured disc description: the one-line wording, the rules that keep its parts
// consistent while they are written, and the vocabulary read back from its labels.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reconstruction/mri_disc_description.h"

namespace varnholt {

namespace {

using Kind = MRIDiscDescription::Kind;
using Form = MRIDiscDescription::Form;
using Side = MRIDiscDescription::Side;
using Zone = MRIDiscDescription::Zone;
using Migration = MRIDiscDescription::Migration;
using Endplate = MRIDiscDescription::Endplate;

/// The parts of a description, written in an order in which no rule drops one of them
/// (a side after its zone, a migration after its form), so each field holds what is given.
struct Parts {
    // A free description has an empty summary whatever else is set, so a case that expects wording
    // must name its kind.
    Kind kind = Kind::free;
    std::string level{};
    std::optional<Form> form{};
    std::optional<Side> side{};
    std::optional<Zone> zone{};
    std::optional<Migration> migration{};
    std::optional<Endplate> endplate{};
};

// The kind goes first, because changing it clears the other fields. The form comes before the
// migration it may drop, and the zone before the side it may drop. This way a contradictory pair,
// such as a midline side in the foraminal zone, stays stored and summary() has to deal with it.
MRIDiscDescription described(const Parts& parts) {
    MRIDiscDescription description;
    description.setKind(parts.kind);
    description.setLevel(parts.level);
    description.setForm(parts.form);
    description.setZone(parts.zone);
    description.setSide(parts.side);
    description.setMigration(parts.migration);
    description.setEndplate(parts.endplate);
    return description;
}

// A herniation complete but for its endplate, with only the migration left open. An empty optional
// means nothing was said about migration and adds no words, while Migration::absent is a finding
// and adds «Без миграции».
Parts extrusion(std::optional<Migration> migration) {
    return {.kind = Kind::herniation,
            .level = "L4–L5",
            .form = Form::extrusion,
            .side = Side::left,
            .zone = Zone::foraminal,
            .migration = migration};
}

struct SummaryCase {
    const char* name;
    Parts parts;
    // The parts are joined by " · " in a fixed order: kind, level, form, side, zone, then
    // migration or endplate. A part left out takes its separator with it.
    const char* expected;
};

// The kind decides which stored parts are worded. A herniation shows form, side and zone, and
// migration only for an extrusion or sequestration. A Schmorl node shows side and endplate, a
// bulge only its side. The level reads «диск» or, for a Schmorl node, «тело позвонка», and is
// trimmed of Unicode spaces too: U+00A0 before and U+2003 after «L4–L5» both go.
const SummaryCase kSummaryCases[] = {
    {"ExtrusionMigratingCaudally", extrusion(Migration::caudal),
     "Грыжа диска · диск L4–L5 · Экструзия · Слева · Фораминальная зона · Миграция — каудальная"},
    {"ExtrusionMigratingBothWays", extrusion(Migration::both),
     "Грыжа диска · диск L4–L5 · Экструзия · Слева · Фораминальная зона · Миграция — краниальная и каудальная"},
    {"ExtrusionWithoutMigration", extrusion(Migration::absent),
     "Грыжа диска · диск L4–L5 · Экструзия · Слева · Фораминальная зона · Без миграции"},
    {"ExtrusionMigrationNotGiven", extrusion(std::nullopt),
     "Грыжа диска · диск L4–L5 · Экструзия · Слева · Фораминальная зона"},
    {"SequestrationMigratingElsewhere",
     {.kind = Kind::herniation,
      .level = "L5–S1",
      .form = Form::sequestration,
      .side = Side::bilateral,
      .zone = Zone::central,
      .migration = Migration::other},
     "Грыжа диска · диск L5–S1 · Экструзия с секвестрацией · С обеих сторон · Центральная зона · "
     "Миграция — другое направление"},
    {"ProtrusionShowsNoMigration",
     {.kind = Kind::herniation,
      .level = "L5–S1",
      .form = Form::protrusion,
      .side = Side::midline,
      .zone = Zone::central,
      .migration = Migration::cranial},
     "Грыжа диска · диск L5–S1 · Протрузия · По средней линии · Центральная зона"},
    {"HerniationWithoutFormOrLevel",
     {.kind = Kind::herniation, .side = Side::right, .zone = Zone::anterior},
     "Грыжа диска · Справа · Передняя зона"},
    {"HerniationShowsNoEndplate",
     {.kind = Kind::herniation, .level = "L3–L4", .endplate = Endplate::superior},
     "Грыжа диска · диск L3–L4"},
    {"StoredSideTheZoneDoesNotAllow",
     {.kind = Kind::herniation, .side = Side::midline, .zone = Zone::foraminal},
     "Грыжа диска · Фораминальная зона"},
    {"SchmorlNodeLevelTrimmed",
     {.kind = Kind::schmorl, .level = "  L3 ", .endplate = Endplate::inferior},
     "Узел Шморля · тело позвонка L3 · Нижняя замыкательная пластинка"},
    {"SchmorlNodeWithSide",
     {.kind = Kind::schmorl, .level = "L2", .side = Side::left, .endplate = Endplate::superior},
     "Узел Шморля · тело позвонка L2 · Слева · Верхняя замыкательная пластинка"},
    {"SchmorlNodeShowsNoFormOrZone",
     {.kind = Kind::schmorl, .level = "L1", .form = Form::extrusion, .zone = Zone::central},
     "Узел Шморля · тело позвонка L1"},
    {"BulgeAlone", {.kind = Kind::bulge}, "Выбухание диска"},
    {"BulgeWithLevelAndSide",
     {.kind = Kind::bulge, .level = "L5–S1", .side = Side::midline},
     "Выбухание диска · диск L5–S1 · По средней линии"},
    {"BulgeKeepsMidlineInALateralZone",
     {.kind = Kind::bulge, .side = Side::midline, .zone = Zone::foraminal, .endplate = Endplate::inferior},
     "Выбухание диска · По средней линии"},
    {"LevelOfBlanksLeftOut", {.kind = Kind::bulge, .level = " \t\n"}, "Выбухание диска"},
    {"LevelTrimmedOfUnicodeSpaces",
     {.kind = Kind::bulge, .level = "\u00A0L4–L5\u2003\r\n"},
     "Выбухание диска · диск L4–L5"},
    {"FreeDescriptionIsEmpty",
     {.kind = Kind::free,
      .level = "L4–L5",
      .form = Form::extrusion,
      .side = Side::left,
      .zone = Zone::central,
      .migration = Migration::caudal,
      .endplate = Endplate::inferior},
     ""},
};

class MRIDiscDescriptionSummary : public ::testing::TestWithParam<SummaryCase> {};

}  // namespace

TEST_P(MRIDiscDescriptionSummary, MatchesTable) {
    // Since described() stores contradictory parts as given, what is missing from the text was
    // left out by summary() and not dropped earlier by a setter.
    EXPECT_EQ(described(GetParam().parts).summary(), GetParam().expected);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Table, MRIDiscDescriptionSummary, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MRIDiscDescription, AnotherKindStartsTheWordingOver) {
    // Filled by position, so the values must follow the field order of Parts. Every field is set,
    // which lets the test see any field that survives the change of kind.
    MRIDiscDescription herniation = described({Kind::herniation, "L4–L5", Form::extrusion, Side::left, Zone::foraminal,
                                               Migration::caudal, Endplate::superior});
    // Setting the kind it already has must change nothing; otherwise choosing the same kind again
    // would wipe what was entered.
    MRIDiscDescription same = herniation;
    same.setKind(Kind::herniation);
    EXPECT_EQ(same, herniation);

    herniation.setKind(Kind::bulge);
    MRIDiscDescription bulge;
    bulge.setKind(Kind::bulge);
    // Compared with a description that never was a herniation, so no trace of the earlier kind may
    // remain. The fields are then checked one by one, which holds even if the comparison
    // overlooked one of them.
    EXPECT_EQ(herniation, bulge);
    EXPECT_EQ(herniation.level(), "");
    EXPECT_FALSE(herniation.form() || herniation.side() || herniation.zone() || herniation.migration() ||
                 herniation.endplate());
}

TEST(MRIDiscDescription, ZoneDropsOnlyASideItNoLongerAllows) {
    struct Case {
        Kind kind;
        Side side;
        std::optional<Zone> zone;
        bool sideKept;
    };
    // Only a herniation in one of the three lateral zones loses a midline side. Central, anterior
    // and no zone keep it, left and bilateral stay in a lateral zone, and a bulge keeps its
    // midline side even in the foraminal zone.
    const Case cases[] = {
        {Kind::herniation, Side::midline, Zone::foraminal, false},
        {Kind::herniation, Side::midline, Zone::subarticular, false},
        {Kind::herniation, Side::midline, Zone::extraforaminal, false},
        {Kind::herniation, Side::midline, Zone::central, true},
        {Kind::herniation, Side::midline, Zone::anterior, true},
        {Kind::herniation, Side::midline, std::nullopt, true},
        {Kind::herniation, Side::left, Zone::foraminal, true},
        {Kind::herniation, Side::bilateral, Zone::subarticular, true},
        {Kind::bulge, Side::midline, Zone::foraminal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << rawValue(c.kind) << ", side " << rawValue(c.side) << ", zone "
                                          << (c.zone ? rawValue(*c.zone) : "none"));
        MRIDiscDescription description;
        description.setKind(c.kind);
        // The side goes in before the zone, the reverse of described(), because it is setZone()
        // that drops a side already stored.
        description.setSide(c.side);
        description.setZone(c.zone);
        // The zone just set is stored in each case; when the two conflict, the side gives way.
        EXPECT_EQ(description.zone(), c.zone);
        EXPECT_EQ(description.side(), c.sideKept ? std::optional(c.side) : std::nullopt);
    }
}

TEST(MRIDiscDescription, AllowedSidesLeaveOutTheMidlineOfALateralHerniation) {
    const std::vector<Side> all{Side::left, Side::right, Side::midline, Side::bilateral};
    const std::vector<Side> lateral{Side::left, Side::right, Side::bilateral};
    MRIDiscDescription description;
    description.setKind(Kind::herniation);
    // Copied into a vector so that order counts as well as content. The iterators come from two
    // separate calls, so both must refer to the same lasting sequence.
    EXPECT_EQ(std::vector<Side>(description.allowedSides().begin(), description.allowedSides().end()), all);
    description.setZone(Zone::extraforaminal);
    EXPECT_EQ(std::vector<Side>(description.allowedSides().begin(), description.allowedSides().end()), lateral);
    description.setKind(Kind::schmorl);
    // Set again because the change of kind has just cleared it. Without this line the full list
    // could be due to the missing zone and not to the kind.
    description.setZone(Zone::extraforaminal);
    EXPECT_EQ(std::vector<Side>(description.allowedSides().begin(), description.allowedSides().end()), all);
}

TEST(MRIDiscDescription, FormDropsTheMigrationWhenItCannotMigrate) {
    struct Case {
        std::optional<Form> form;
        bool migrationKept;
    };
    const Case cases[] = {
        {Form::sequestration, true},
        {Form::extrusion, true},
        {Form::protrusion, false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form ? rawValue(*c.form) : "none");
        // Built anew for each case, since a migration dropped by one form would be gone for the
        // next.
        MRIDiscDescription description = described(extrusion(Migration::cranial));
        // Clearing the form counts as a form that cannot migrate: the stored migration is dropped,
        // just as for a protrusion.
        description.setForm(c.form);
        EXPECT_EQ(description.form(), c.form);
        EXPECT_EQ(description.canDescribeMigration(), c.migrationKept);
        EXPECT_EQ(description.migration(), c.migrationKept ? std::optional(Migration::cranial) : std::nullopt);
    }
    // The form alone is not enough: an extrusion stored on a bulge still allows no migration,
    // because the kind has to be a herniation as well.
    MRIDiscDescription bulge = described({.kind = Kind::bulge});
    bulge.setForm(Form::extrusion);
    EXPECT_FALSE(bulge.canDescribeMigration());
}

TEST(MRIDiscDescription, LabelsReadBackToTheirCasesOnly) {
    // The enum type is taken from the values, and allCases() supplies them, so a case added there
    // is checked without touching this test. A label shared by two cases would fail for one of
    // them.
    auto roundTrips = [](auto cases) {
        for (auto value : cases) EXPECT_EQ(fromRawValue<decltype(value)>(rawValue(value)), value) << rawValue(value);
    };
    roundTrips(allCases<Kind>());
    roundTrips(allCases<Form>());
    roundTrips(allCases<Side>());
    roundTrips(allCases<Zone>());
    roundTrips(allCases<Migration>());
    roundTrips(allCases<Endplate>());

    // The lookup is exact. It takes no other letter case, no trailing blank (unlike the level,
    // which is trimmed for the summary) and no name of a case from the code in place of its label.
    EXPECT_EQ(fromRawValue<Form>("экструзия"), std::nullopt);
    EXPECT_EQ(fromRawValue<Side>("Слева "), std::nullopt);
    EXPECT_EQ(fromRawValue<Zone>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<Kind>("herniation"), std::nullopt);
}

}  // namespace varnholt
