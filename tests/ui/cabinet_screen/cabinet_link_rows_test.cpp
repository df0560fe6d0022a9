/*
 * Checks how a case's stored links become rows for one account and how a row becomes an entry that
 * can be opened. The tests share one constant list of links under two subjects and vary the
 * subject and the allowed kinds passed with it. A link carries a fingerprint of its account
 * instead of the subject, and it yields a row only if that fingerprint and its kind both fit.
 */
#include "cabinet_screen/cabinet_link_rows.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace varnholt {
namespace {

const std::string kSubject = "subject-1";
const std::string kOtherSubject = "subject-2";

CabinetLink link(const std::string& subject, CabinetKind kind, std::string id) {
    return {cabinetAccountFingerprint(subject), kind, std::move(id)};
}

const std::vector<CabinetKind> kDoctorTabs{CabinetKind::patients, CabinetKind::charts, CabinetKind::plans};
const std::vector<CabinetKind> kResearcherTabs{CabinetKind::projects};
const std::vector<CabinetKind> kAllTabs{CabinetKind::patients, CabinetKind::charts, CabinetKind::plans,
                                        CabinetKind::projects};

// Built with the subjects above, which must stay defined before it, as constants in one file are
// initialized in order. The link "8888" belongs to the other subject and must not turn up in the
// rows of the first.
const std::vector<CabinetLink> kLinks{
    link(kSubject, CabinetKind::patients, "grant:0f6b2c1e-6d0e-4c7a-9b53-2f1c8a9d41e7"),
    link(kSubject, CabinetKind::charts, "4312"),
    link(kOtherSubject, CabinetKind::charts, "8888"),
    link(kSubject, CabinetKind::plans, "7a4b0f6e-2222-4c1d-8e3f-a1b2c3d4e5f6"),
    link(kSubject, CabinetKind::projects, "1234567"),
};

QStringList titles(const std::vector<CabinetLinkRow>& rows) {
    QStringList shown;
    for (const CabinetLinkRow& row : rows) shown << row.title;
    return shown;
}

TEST(CabinetLinkRows, onlyTheAccountsLinksOfKindsItMayList) {
    struct Case {
        const char* name;
        std::vector<CabinetKind> tabs;
        QStringList titles;
    };
    // A title ends in the last six characters of the id: "1234567" gives 234567, while "4312" is
    // shorter and appears whole.
    const Case cases[] = {
        {"doctor", kDoctorTabs,
         {QStringLiteral("Карта боли · 9d41e7"), QStringLiteral("Карты · 4312"), QStringLiteral("Подготовка · d4e5f6")}},
        {"researcher", kResearcherTabs, {QStringLiteral("Исследования · 234567")}},
        {"doctor and researcher", kAllTabs,
         {QStringLiteral("Карта боли · 9d41e7"), QStringLiteral("Карты · 4312"), QStringLiteral("Подготовка · d4e5f6"),
          QStringLiteral("Исследования · 234567")}},
        {"patient only: no tabs", {}, {}},
    };
    for (const Case& test : cases) EXPECT_EQ(titles(cabinetLinkRows(kLinks, kSubject, test.tabs)), test.titles) << test.name;
}

TEST(CabinetLinkRows, absentListOrAnotherAccountsLinksShowNoRows) {
    EXPECT_TRUE(cabinetLinkRows(std::nullopt, kSubject, kAllTabs).empty());
    EXPECT_TRUE(cabinetLinkRows(std::vector<CabinetLink>{}, kSubject, kAllTabs).empty());
    EXPECT_TRUE(cabinetLinkRows(kLinks, "subject-3", kAllTabs).empty());
}

TEST(CabinetLinkRows, symbolFollowsTheKindAndAPainMapOpensWithItsGrant) {
    const auto rows = cabinetLinkRows(kLinks, kSubject, kAllTabs);
    // Five links give four rows, since the other account's chart drops out. The plan, fourth in
    // the list, is therefore rows[2].
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].symbol, QStringLiteral("figure.stand"));
    EXPECT_EQ(rows[1].symbol, QStringLiteral("heart.text.square"));
    EXPECT_EQ(rows[2].symbol, QStringLiteral("checklist"));
    EXPECT_EQ(rows[3].symbol, QStringLiteral("books.vertical"));

    const CabinetEntry painMap = cabinetLinkEntry(rows[0]);
    // The entry keeps the full id with its "grant:" prefix, and the grant is the same text without
    // it. The chart below has no prefix and so no grant.
    EXPECT_EQ(painMap, (CabinetEntry{"grant:0f6b2c1e-6d0e-4c7a-9b53-2f1c8a9d41e7", CabinetKind::patients,
                                     "Карта боли · 9d41e7", "Связано с операцией",
                                     std::string("0f6b2c1e-6d0e-4c7a-9b53-2f1c8a9d41e7")}));
    const CabinetEntry chart = cabinetLinkEntry(rows[1]);
    EXPECT_EQ(chart, (CabinetEntry{"4312", CabinetKind::charts, "Карты · 4312", "Связано с операцией", std::nullopt}));
}

}  // namespace
}  // namespace varnholt
