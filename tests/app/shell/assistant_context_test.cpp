/*
 * Pins down how a query is cut into words and how those words choose and order the source cards
 * listed in the assistant's context text. queryWords gives lower-case words; assistantContext
 * scores the cards by them, sorts by score and then id, and writes at most five below two opening
 * lines. The tests compare exact text, so a change of wording or separators in the context shows
 * up here.
 */
#include <gtest/gtest.h>

#include "shell/assistant_context.h"
#include "shell/query_words.h"

namespace varnholt {
namespace {

// `words` is compared in order and with repeats, since a repeated word adds to a card's score.
struct WordsCase {
    const char* name;
    QString query;
    QStringList words;
};

// Words end at characters such as spaces, commas and dashes, and need at least three letters or
// digits: "йод" stays, while "на" and "L5" go.
const WordsCase kWordsCases[] = {
    {"LevelSplitsIntoShortWords", QStringLiteral("L5–S1"), {}},
    {"LowerCaseAndRepeatsKept",
     QStringLiteral("Диск, ДИСК диск"),
     {QStringLiteral("диск"), QStringLiteral("диск"), QStringLiteral("диск")}},
    {"ShortWordsDropped", QStringLiteral("на уровне L5 грыжа"), {QStringLiteral("уровне"), QStringLiteral("грыжа")}},
    {"DigitsAreWordCharacters", QStringLiteral("T2-срезы 2024"), {QStringLiteral("срезы"), QStringLiteral("2024")}},
    // "й" written as и + combining breve: one user-perceived character, stored in NFC.
    {"CombiningMarksStayWithTheirLetter",
     QString::fromUtf8("\xD0\xB8\xCC\x86\xD0\xBE\xD0\xB4"),
     {QStringLiteral("йод")}},
    // A stress mark has no precomposed form: the word keeps it and counts its letters.
    {"StressMarkStaysInsideTheWord", QStringLiteral("ру\u0301ка"), {QStringLiteral("ру\u0301ка")}},
    {"TwoLettersWithAStressMarkAreTooShort", QStringLiteral("ну\u0301 да"), {}},
    {"EmptyQuery", QString(), {}},
};

class QueryWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(QueryWords, MatchTable) { EXPECT_EQ(queryWords(GetParam().query), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(Table, QueryWords, ::testing::ValuesIn(kWordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the id, title, use and tags vary. The fixed kind and evidence texts contain "обзор", which
// lets a test show that these fields are not searched.
SourceRecord card(std::string id, std::string title, std::string use = {}, std::vector<std::string> tags = {}) {
    SourceRecord record;
    record.id = std::move(id);
    record.kind = "Обзор";
    record.title = std::move(title);
    record.url = "https://example.org/" + record.id;
    record.use = std::move(use);
    record.access = "открытый доступ";
    record.evidence = "обзор литературы";
    record.tags = std::move(tags);
    return record;
}

const QString kNoCase = QStringLiteral("Учебная сессия без карточки пациента");

// The card lines of a context: everything after its second line.
QStringList cardLines(const QString& context) {
    // split keeps empty parts, so a newline after the last card would appear as an extra, empty
    // line and break the comparisons below.
    QStringList lines = context.split(u'\n');
    return lines.mid(2);
}

TEST(AssistantContext, StartsWithTheCaseAndTheSimulatorLines) {
    TrainingSession session;
    session.stageIndex = 4;
    session.selectedTool = SurgicalTool::kerrison;
    // This query yields no words, so the card scores nothing and is left out: the text ends right
    // after the heading's newline.
    const QString context = assistantContext(QStringLiteral("L5–S1"), {card("a", "Дискэктомия")}, session, kNoCase);
    EXPECT_EQ(context,
              kNoCase + QStringLiteral("\nL5–S1; учебный этап: optics; инструмент: Kerrison. "
                                       "Найденные библиографические карточки (полные тексты не передаются):\n"));
}

TEST(AssistantContext, ScoresSubstringsOfTitleUseAndTagsOnly) {
    const std::vector<SourceRecord> sources = {
        card("kind-only", "Карточка"),  // its kind "Обзор" and evidence "обзор литературы" are not searched
        card("title", "Микродискэктомия L5–S1"),  // "диск" inside a longer word
        card("tag", "Карточка", "", {"Диск"}),    // upper case in the record
        card("use", "Карточка", "Описание диска на МРТ"),
    };
    // "диск" gives three cards one point each and "обзор" adds none, so the ids decide the order:
    // tag, title, use. The card without a point is dropped rather than listed last.
    const QStringList lines = cardLines(assistantContext(QStringLiteral("ДИСК обзор"), sources, {}, kNoCase));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("[tag] Карточка | https://example.org/tag | открытый доступ"),
                         QStringLiteral("[title] Микродискэктомия L5–S1 | https://example.org/title | открытый доступ"),
                         QStringLiteral("[use] Карточка | https://example.org/use | открытый доступ"),
                     }));
}

TEST(AssistantContext, ARepeatedWordCountsTwice) {
    // "грыжа грыжа корешок": the hernia card scores 2, the root card 1.
    const std::vector<SourceRecord> sources = {card("a-root", "Корешок S1"), card("b-hernia", "Грыжа диска")};
    // By id alone a-root would come first; only the doubled word lifts b-hernia above it.
    const QStringList lines = cardLines(assistantContext(QStringLiteral("грыжа грыжа корешок"), sources, {}, kNoCase));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[b-hernia]")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[a-root]")));
}

TEST(AssistantContext, TiesAreBrokenByIdAndOnlyFiveAreKept) {
    std::vector<SourceRecord> sources;
    // Seven equal scores in shuffled order: cutting to five before sorting would keep "g" and "f"
    // and lose "b" and "d".
    for (const char* id : {"g", "c", "e", "a", "f", "b", "d"}) sources.push_back(card(id, "Диск"));
    const QStringList lines = cardLines(assistantContext(QStringLiteral("диск"), sources, {}, kNoCase));
    QStringList ids;
    // Takes the text before the first "]" and drops the leading "[", leaving the id.
    for (const QString& line : lines) ids << line.section(u']', 0, 0).mid(1);
    EXPECT_EQ(ids, (QStringList{"a", "b", "c", "d", "e"}));
}

}  // namespace
}  // namespace varnholt
