// The source catalogue that ships with the program: it decodes, its identifiers are
// unique, and every card the evidence sheet and the recording screens name is there, with
// the kind they expect and an https address they can open.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulator/source_record.h"
#include "support/file_bytes.h"

namespace varnholt {
namespace {

std::vector<SourceRecord> shippedCatalogue() {
    return decodeSourceRecords(
        readBytes(std::filesystem::path(VARNHOLT_TEST_FIXTURES) / "../../resources/bundle/catalog.json"));
}

TEST(ShippedCatalogue, HasAnHttpsCardOfTheRightKindForEveryNamedSource) {
    const std::vector<SourceRecord> cards = shippedCatalogue();
    std::set<std::string> ids;
    for (const SourceRecord& card : cards) EXPECT_TRUE(ids.insert(card.id).second) << "twice: " << card.id;

    struct Named {
        const char* prefix;
        int first, last;
        const char* kind;  // nullptr: any kind but a video's
    };
    const Named named[] = {{"V", 1, 13, "Видео"}, {"M", 1, 3, nullptr}, {"G", 2, 3, nullptr},  {"G", 5, 5, nullptr},
                           {"A", 1, 4, nullptr},  {"A", 6, 7, nullptr}, {"T", 10, 12, nullptr}};
    int checked = 0;
    for (const Named& range : named)
        for (int number = range.first; number <= range.last; ++number) {
            std::string id = std::string(range.prefix) + (number < 10 ? "0" : "") + std::to_string(number);
            SCOPED_TRACE(id);
            const auto card =
                std::find_if(cards.begin(), cards.end(), [&](const SourceRecord& c) { return c.id == id; });
            ASSERT_NE(card, cards.end());
            if (range.kind)
                EXPECT_EQ(card->kind, range.kind);
            else
                EXPECT_NE(card->kind, "Видео");
            EXPECT_EQ(card->url.rfind("https://", 0), 0u) << card->url;
            EXPECT_FALSE(card->title.empty() || card->use.empty() || card->access.empty());
            ++checked;
        }
    EXPECT_EQ(checked, 28);
}

}  // namespace
}  // namespace varnholt
