// The tags sheet's list: the keys sorted by tag, narrowed by a search on the stored key or
// the value in any letter case, and the rows of its model as the search changes.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "dicom_screen/dicom_tag_filter.h"
#include "dicom_screen/dicom_tags_model.h"

namespace varnholt {
namespace {

DICOMTags sampleTags() {
    return {
        {"00100010", "Иванов^Пётр"},
        {"00080060", "MR"},
        {"00080005", "ISO_IR 192"},
        {"00100020", "SPIDER-029"},
        {"0008103e", "T2 sag\r\nс подавлением жира"},
        {"00200011", "0010"},
        {"00181030", "t2_tse_sag (0010,0010)"},
    };
}

struct FilterCase {
    const char* name;
    const char* search;
    std::vector<std::string> keys;
};

const FilterCase kFilterCases[] = {
    {"EmptySearchListsAllSorted",
     "",
     {"00080005", "00080060", "0008103e", "00100010", "00100020", "00181030", "00200011"}},
    // Group 0010, and every key or value that holds "0010" anywhere.
    {"GroupNumberMatchesKeysAndValues", "0010", {"00100010", "00100020", "00181030", "00200011"}},
    // The shown form "(0010,0010)" is not the stored key; only a value holding it matches.
    {"DisplayedFormMatchesOnlyValues", "0010,0010", {"00181030"}},
    {"SurnameInLowerCase", "иванов", {"00100010"}},
    {"SurnameInUpperCase", "ИВАНОВ", {"00100010"}},
    {"LatinValueInAnyCase", "spider", {"00100020"}},
    {"HexDigitsOfKeyInUpperCase", "103E", {"0008103e"}},
    {"TextAcrossALineBreakIsNotJoined", "sag с", {}},
    {"NothingMatches", "КТ", {}},
};

class TagKeys : public testing::TestWithParam<FilterCase> {};

TEST_P(TagKeys, MatchesTable) {
    EXPECT_EQ(tagKeys(sampleTags(), QString::fromUtf8(GetParam().search)), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Table, TagKeys, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagLabel, GroupAndElementInParentheses) {
    EXPECT_EQ(tagLabel("00100010"), QStringLiteral("(0010,0010)"));
    EXPECT_EQ(tagLabel("0008103e"), QStringLiteral("(0008,103e)"));
}

TEST(DICOMTagsModel, RowsFollowTheSearch) {
    auto document = std::make_shared<DICOMDocument>();
    document->tags = sampleTags();
    DICOMTagsModel model(document);
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("(0008,0005)"));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("T2 sag\r\nс подавлением жира"));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsSelectable));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setSearch(QStringLiteral("пётр"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("(0010,0010)"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Иванов^Пётр"));
    model.setSearch(QStringLiteral("пётр"));
    EXPECT_EQ(reset.count(), 1);
    model.setSearch(QStringLiteral("нет такого"));
    EXPECT_EQ(model.rowCount(), 0);
    model.setSearch(QString());
    EXPECT_EQ(model.rowCount(), 7);
}

TEST(DICOMTagsModel, DocumentWithoutAttributesGivesNoRows) {
    DICOMTagsModel model(std::make_shared<DICOMDocument>());
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace varnholt
