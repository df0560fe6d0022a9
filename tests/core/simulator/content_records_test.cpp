// The catalogue and course records: strict keys, no defaults, whole-array refusal.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/course_module.h"
#include "simulator/data_coding.h"
#include "simulator/source_record.h"

namespace varnholt {

namespace {

using nlohmann::json;

// The two flags at the end differ, so a decoder that mixed them up would fail the round trip.
const SourceRecord kCard{"src-1",
                         "Видео",
                         "Микродискэктомия L5–S1",
                         "https://example.org/v",
                         "Разбор этапов",
                         "Открытый доступ",
                         "Серия случаев",
                         "CC BY",
                         "Просмотрено",
                         {"диск", "s1"},
                         false,
                         true};

// The second source id belongs to no card here. Decoding keeps the ids as they stand and does not
// look them up.
const CourseModule kModule{"01",        "Анатомия", "Кратко",           "Разметка",
                           "Ориентиры", 45,         {"Назвать уровни"}, {"src-1", "src-missing"}};

TEST(SimulatorContent, RoundTrips) {
    EXPECT_EQ(sourceRecordFromJSON(toJSON(kCard)), kCard);
    EXPECT_EQ(courseModuleFromJSON(toJSON(kModule)), kModule);
    // The same card is listed twice and both copies must come back: repeated ids are neither
    // merged nor refused.
    const json cards = json::array({toJSON(kCard), toJSON(kCard)});
    EXPECT_EQ(decodeSourceRecords(cards.dump()).size(), 2u);
    EXPECT_EQ(decodeCourseModules(json::array({toJSON(kModule)}).dump()).front(), kModule);
}

TEST(SimulatorContent, EmptyTagsAndUnknownKeysAreFine) {
    json card = toJSON(kCard);
    card["tags"] = json::array();
    card["note"] = "ignored";
    EXPECT_TRUE(sourceRecordFromJSON(card).tags.empty());
    json module = toJSON(kModule);
    // A number written with a fraction part is accepted as long as it is whole, so 30.0 reads as
    // 30, while 45.5 is refused in the next test.
    module["minutes"] = 30.0;
    EXPECT_EQ(courseModuleFromJSON(module).minutes, 30);
}

TEST(SimulatorContent, RefusesMissingKeysAndWrongTypes) {
    for (const char* key : {"viewed", "tags", "id", "checked", "trainingAllowed"}) {
        json card = toJSON(kCard);
        card.erase(key);
        EXPECT_THROW(sourceRecordFromJSON(card), DataDecodingError) << key;
    }
    json card = toJSON(kCard);
    // One valid tag does not save the list; the number beside it makes the whole card undecodable.
    card["tags"] = json::array({"ok", 3});
    EXPECT_THROW(sourceRecordFromJSON(card), DataDecodingError);
    card = toJSON(kCard);
    // Null does not stand for false: a required flag must hold a real value.
    card["viewed"] = nullptr;
    EXPECT_THROW(sourceRecordFromJSON(card), DataDecodingError);

    json module = toJSON(kModule);
    module["minutes"] = 45.5;
    EXPECT_THROW(courseModuleFromJSON(module), DataDecodingError);
    // This overwrites the 45.5 above, so the text value is the only fault. Digits in quotes are
    // not converted to a number.
    module["minutes"] = "45";
    EXPECT_THROW(courseModuleFromJSON(module), DataDecodingError);
    // The reset is needed because minutes still holds text, which would be refused even if the
    // missing sourceIDs were accepted.
    module = toJSON(kModule);
    module.erase("sourceIDs");
    EXPECT_THROW(courseModuleFromJSON(module), DataDecodingError);
}

TEST(SimulatorContent, OneBadRecordSpoilsTheArray) {
    json broken = toJSON(kCard);
    broken.erase("viewed");
    // The good card comes first, so the throw shows that no partial list is returned for the
    // records already read.
    EXPECT_THROW(decodeSourceRecords(json::array({toJSON(kCard), broken}).dump()), DataDecodingError);
    // A single valid card outside an array is refused too; it is not treated as a list of one.
    EXPECT_THROW(decodeSourceRecords(toJSON(kCard).dump()), DataDecodingError);
    // Text that does not parse must surface as the same DataDecodingError, so callers have one
    // type to catch.
    EXPECT_THROW(decodeCourseModules("[{]"), DataDecodingError);
}

TEST(SimulatorContent, ErrorsAreRussianSentences) {
    json card = toJSON(kCard);
    card.erase("viewed");
    // A try block is used because the text of the error is checked as well as its type. If nothing
    // is thrown, FAIL() ends the test with a failure.
    try {
        sourceRecordFromJSON(card);
        FAIL();
    } catch (const DataDecodingError& error) {
        // The whole sentence is compared, including the name of the missing key, so any change of
        // wording must be made here too.
        EXPECT_EQ(std::string(error.what()), "Не удалось прочитать данные: нет значения «viewed».");
    }
}

}  // namespace

}  // namespace varnholt
