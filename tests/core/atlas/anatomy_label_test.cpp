// The labels of atlas meshes: the Latin text, side and source line from the concept's TA2
// terms, the linking method, the search text and its matching, and building every label
// of a catalogue with repeated and missing ids.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_label.h"

namespace varnholt {

namespace {

AnatomyTerm term(std::string id, std::string latin, std::int64_t part = 1, std::int64_t page = 1) {
    return {.id = std::move(id),
            .latin = std::move(latin),
            .latinSynonyms = "",
            .english = "",
            .englishUS = "",
            .englishSynonyms = "",
            .number = 1,
            .part = part,
            .page = page};
}

AnatomyMesh mesh(std::string id, std::string conceptID, std::string english = "Mesh", std::string russian = "") {
    AnatomyMesh result;
    result.id = std::move(id);
    result.conceptID = std::move(conceptID);
    result.english = std::move(english);
    result.latin = "Nomen maculae";  // the mesh's own Latin name is never searched
    result.russian = std::move(russian);
    return result;
}

AnatomyConcept conceptOf(std::string id, std::optional<std::string> taID, std::string mapping = "exact") {
    AnatomyConcept result;
    result.id = std::move(id);
    result.english = "Concept";
    result.latin = "Conceptus";
    result.russian = "Понятие";
    result.terminologyMapping = std::move(mapping);
    result.taID = std::move(taID);
    return result;
}

AnatomyLabel::TermIndex indexOf(const std::vector<AnatomyTerm>& terms) {
    AnatomyLabel::TermIndex index;
    for (const AnatomyTerm& each : terms) index.emplace(each.id, &each);
    return index;
}

/// The terms of the full example: primary, digit and the sides.
const std::vector<AnatomyTerm> kTerms = {
    term("TA2:1000", "L", 2, 45),
    term("TA2:1001", "DL", 3, 7),
    term("TA2:7", "R"),
    term("TA2:8", "Sinister"),
    term("TA2:9", "Medialis"),
    {.id = "TA2:2000",
     .latin = "Musculus psoas major",
     .latinSynonyms = "Psoas major",
     .english = "Psoas major",
     .englishUS = "Psoas major muscle",
     .englishSynonyms = "Greater psoas",
     .number = 2000,
     .part = 4,
     .page = 120},
};

/// A concept linked with everything: qualifier, digit term, context id and side term.
AnatomyConcept fullConcept(std::string sideID = "TA2:7") {
    AnatomyConcept result = conceptOf("FMA100", "TA2:1000");
    result.qualifier = "Q";
    result.digitID = "TA2:1001";
    result.contextID = "X";
    result.sideID = std::move(sideID);
    return result;
}

TEST(AnatomyLabel, JoinsPrimaryQualifierDigitSideAndSource) {
    const auto terms = indexOf(kTerms);
    const AnatomyLabel label(mesh("FJ1", "FMA100"), fullConcept(), terms);
    EXPECT_EQ(label.latin, "L · Q · DL");
    EXPECT_EQ(label.side, "Справа · R");
    EXPECT_EQ(label.source, "FMA100 · TA2:1000 · ч. 2, с. 45 · TA2:1001 · X · TA2:7");
    EXPECT_EQ(label.method, "Совпадение названия с TA2");
    EXPECT_EQ(label.term, kTerms[0]);
}

TEST(AnatomyLabel, NamesTheSideByItsTerm) {
    const auto terms = indexOf(kTerms);
    struct Case {
        const char* sideID;
        const char* side;
        const char* sourceEnd;
    };
    const Case cases[] = {
        {"TA2:7", "Справа · R", " · X · TA2:7"},
        {"TA2:8", "Слева · Sinister", " · X · TA2:8"},
        {"TA2:9", " · Medialis", " · X · TA2:9"},  // a side term of no known side
        {"TA2:404", "", " · X"},                   // not in the terminology: no side term
    };
    for (const Case& c : cases) {
        const AnatomyLabel label(mesh("FJ1", "FMA100"), fullConcept(c.sideID), terms);
        EXPECT_EQ(label.side, c.side) << c.sideID;
        EXPECT_TRUE(label.source.ends_with(c.sourceEnd)) << c.sideID << ": " << label.source;
    }
    AnatomyConcept noSide = fullConcept();
    noSide.sideID.reset();
    EXPECT_EQ(AnatomyLabel(mesh("FJ1", "FMA100"), noSide, terms).side, "");
}

// Without a primary term the qualifier, digit and context count for nothing; the side does.
TEST(AnatomyLabel, AConceptWithoutItsPrimaryTermIsUnlinked) {
    const auto terms = indexOf(kTerms);
    struct Case {
        const char* name;
        std::optional<std::string> taID;
    };
    const Case cases[] = {{"no taID", std::nullopt}, {"taID the terminology lacks", "TA2:404"}};
    for (const Case& c : cases) {
        AnatomyConcept unlinked = fullConcept("TA2:8");
        unlinked.taID = c.taID;
        const AnatomyLabel label(mesh("FJ1", "FMA100"), unlinked, terms);
        EXPECT_EQ(label.latin, "Латинский термин требует сверки") << c.name;
        EXPECT_EQ(label.latin, AnatomyLabel::unlinked) << c.name;
        EXPECT_EQ(label.side, "Слева · Sinister") << c.name;
        EXPECT_EQ(label.source, "FMA100 · TA2:8") << c.name;
        EXPECT_FALSE(label.term) << c.name;

        unlinked.sideID.reset();
        EXPECT_EQ(AnatomyLabel(mesh("FJ1", "FMA100"), unlinked, terms).source, "FMA100") << c.name;
    }
}

TEST(AnatomyLabel, SaysHowTheMeshWasLinked) {
    struct Case {
        const char* mapping;
        const char* method;
    };
    const Case cases[] = {
        {"exact", "Совпадение названия с TA2"},
        {"synonym", "Синоним TA2"},
        {"side", "Термин TA2 · сторона по FMA"},
        {"muscle", "Название мышцы по TA2"},
        {"level", "Термин TA2 · номер по FMA"},
        {"number", "Термин TA2 · номер по FMA"},
        {"lumbarDisk", "Термин TA2 · уровень диска требует вычитки"},
        {"digit", "Фаланга и палец по TA2"},
        {"lung", "Термин TA2 с учётом принадлежности к лёгкому по FMA"},
        {"spelling", "Вариант написания в TA2"},
        {"fma", "Исходное название BodyParts3D"},
        {"Exact", "Исходное название BodyParts3D"},  // compared with its case
        {"lumbardisk", "Исходное название BodyParts3D"},
        {" exact", "Исходное название BodyParts3D"},
        {"", "Исходное название BodyParts3D"},
    };
    const auto terms = indexOf(kTerms);
    for (const Case& c : cases) {
        EXPECT_EQ(AnatomyLabel::methodText(c.mapping), c.method) << c.mapping;
        EXPECT_EQ(AnatomyLabel(mesh("FJ1", "FMA1"), conceptOf("FMA1", "TA2:2000", c.mapping), terms).method, c.method)
            << c.mapping;
    }
}

// The mesh's ids and names, the qualifier, the side (empty or not) and the three terms'
// texts, lower-cased as a whole: Cyrillic and Latin capitals alike.
TEST(AnatomyLabel, SearchTextIsLowerCasedInItsOrder) {
    const auto terms = indexOf(kTerms);
    AnatomyConcept psoas = conceptOf("FMA18060", "TA2:2000", "muscle");
    psoas.qualifier = "Dexter";
    EXPECT_EQ(
        AnatomyLabel(mesh("FJ1431", "FMA18060", "Right Psoas", "Большая ПОЯСНИЧНАЯ мышца"), psoas, terms).searchable,
        "fj1431 fma18060 right psoas большая поясничная мышца dexter  "
        "ta2:2000 musculus psoas major psoas major psoas major psoas major muscle greater psoas");

    psoas.sideID = "TA2:7";
    psoas.qualifier.reset();
    EXPECT_EQ(AnatomyLabel(mesh("FJ1", "FMA18060", "Psoas", "Ёлка"), psoas, terms).searchable,
              "fj1 fma18060 psoas ёлка справа · r ta2:2000 musculus psoas major psoas major psoas major psoas major "
              "muscle greater psoas ta2:7 r    ");
}

TEST(AnatomyLabel, MatchesWhenEveryWordOfTheQueryOccurs) {
    const auto terms = indexOf(kTerms);
    AnatomyConcept psoas = conceptOf("FMA18060", "TA2:2000", "muscle");
    psoas.sideID = "TA2:8";
    const AnatomyLabel label(mesh("FJ1431M", "FMA18060", "Left psoas", "Большая поясничная мышца"), psoas, terms);
    struct Case {
        const char* query;
        bool matches;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"\t\u00a0\u2003\n", true},
        {"psoas", true},
        {"PSOAS MAJOR", true},
        {"major PSOAS", true},   // any order
        {"psoas minor", false},  // every word must occur
        {"ПОЯСНИЧНАЯ Мышца", true},
        {"слева", true},  // the side text
        {"sinister", true},
        {"  soa\u2003поясн  ", true},  // inside longer words, between any blanks
        {"fj1431m fma18060", true},
        {"ta2:2000", true},
        {"maculae", false},  // the mesh's own Latin name
        {"поясничная-мышца", false},
        {"справа", false},
    };
    for (const Case& c : cases) EXPECT_EQ(label.matches(c.query), c.matches) << '"' << c.query << '"';
}

TEST(AnatomyAtlasLabels, LabelsEveryMeshWhoseConceptTheCatalogueHolds) {
    AnatomyAtlas atlas;
    atlas.concepts = {conceptOf("FMA1", "TA2:1"), conceptOf("FMA1", "TA2:2"), conceptOf("FMA2", std::nullopt)};
    atlas.meshes = {mesh("FJ1", "FMA1", "earlier"), mesh("FJ2", "FMA404"), mesh("FJ3", "FMA2"),
                    mesh("FJ1", "FMA1", "later")};
    AnatomyTerminology terminology;
    terminology.items = {term("TA2:1", "Primus"), term("TA2:1", "Secundus"), term("TA2:2", "Tertius")};

    const std::map<std::string, AnatomyLabel> labels = atlas.labels(terminology);

    ASSERT_EQ(labels.size(), 2U);
    EXPECT_FALSE(labels.contains("FJ2"));  // its concept is missing
    const AnatomyLabel& repeated = labels.at("FJ1");
    EXPECT_EQ(repeated.latin, "Primus");     // the first concept and the first term of an id
    EXPECT_TRUE(repeated.matches("later"));  // the last mesh of an id
    EXPECT_FALSE(repeated.matches("earlier"));
    EXPECT_EQ(labels.at("FJ3").latin, AnatomyLabel::unlinked);

    // Without terms every linked mesh is unlinked, with the concept id as its source.
    const std::map<std::string, AnatomyLabel> bare = atlas.labels(AnatomyTerminology{});
    ASSERT_EQ(bare.size(), 2U);
    for (const auto& [id, label] : bare) {
        EXPECT_EQ(label.latin, AnatomyLabel::unlinked) << id;
        EXPECT_EQ(label.source, id == "FJ1" ? "FMA1" : "FMA2") << id;
        EXPECT_FALSE(label.term) << id;
    }
}

}  // namespace

}  // namespace varnholt
