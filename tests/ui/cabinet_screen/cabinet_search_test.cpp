/*
 * Checks the search of the entry column without any widget or session. A table of single entries
 * pins down when a query matches, and a second test runs the filter over a whole list. Both use
 * the Russian locale for letter case.
 */
#include "cabinet_screen/cabinet_search.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "platform/timestamp_time.h"

namespace varnholt {
namespace {

struct SearchCase {
    const char* name;
    const char* title;
    const char* subtitle;
    const char* query;
    bool shown;
};

// The query is looked for as typed, untrimmed, in the title, one space and the subtitle. A bare
// "Иванов" is searched as "Иванов ", so a trailing space still matches, while "Карта " is not
// found in "Иванов Карта".
const SearchCase kSearchCases[] = {
    {"empty query shows all", "Иванов", "", "", true},
    {"single space joins title and subtitle", "Иванов", "", " ", true},
    {"single space with a subtitle", "Иванов", "Карта 12", " ", true},
    {"letter case aside", "Иванов Пётр", "Карта", "иванов пЁтр", true},
    {"upper-case query over lower-case subtitle", "Случай", "грыжа l5", "ГРЫЖА L5", true},
    {"ё is not е", "Пётр", "", "Петр", false},
    {"е is not ё", "Петр", "", "Пётр", false},
    {"trailing space where a space follows", "Иванов Пётр", "", "Иванов ", true},
    {"trailing space at the end of the subtitle", "Иванов", "Карта", "Карта ", false},
    {"trailing space at the end of a bare title", "Иванов", "", "Иванов ", true},
    {"leading space is kept", "Иванов", "Карта", " Иванов", false},
    {"across title and subtitle", "Иванов", "Карта", "нов Кар", true},
    {"not trimmed around", "Иванов", "Карта", "  Иванов", false},
    {"absent text", "Иванов", "Карта", "Сидоров", false},
};

TEST(CabinetSearch, entryShownByJoinedTitleAndSubtitle) {
    const QLocale locale = platform::russianLocale();
    for (const SearchCase& test : kSearchCases) {
        const CabinetEntry entry{"1", CabinetKind::charts, test.title, test.subtitle, std::nullopt};
        EXPECT_EQ(cabinetEntryMatches(entry, QString::fromUtf8(test.query), locale), test.shown) << test.name;
    }
}

// The lower-case query finds "Карта боли" in entries 1 and 3 and drops 2. Sorting by title would
// put Абрамова, entry 3, first, so the expected 1, 3 proves the given order is kept.
TEST(CabinetSearch, visibleEntriesKeepTheirOrder) {
    const std::vector<CabinetEntry> items{
        {"1", CabinetKind::patients, "Борисова", "Карта боли", std::string("g1")},
        {"2", CabinetKind::patients, "Алексеев", "Снимки", std::nullopt},
        {"3", CabinetKind::patients, "Абрамова", "Карта боли", std::nullopt},
    };
    QStringList shown;
    for (const CabinetEntry* entry : visibleCabinetEntries(items, QStringLiteral("карта"), platform::russianLocale()))
        shown << QString::fromStdString(entry->id);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

}  // namespace
}  // namespace varnholt
