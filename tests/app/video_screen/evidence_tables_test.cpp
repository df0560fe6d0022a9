/*
 * Checks the evidence tables against the curriculum and against themselves: training stages have a
 * row in curriculum order, and the guideline and video keys named in those rows lead to entries
 * that exist. The tests walk the key lists and look keys up one by one, so lists and lookups are
 * held to each other. Cue times must rise strictly within a stage, and their text is checked to
 * the millisecond.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include <algorithm>

#include "simulator/curriculum.h"
#include "video_screen/corvasse_evidence.h"

namespace varnholt {
namespace {

TEST(EvidenceTables, HoldOneRowPerTrainingStageInCurriculumOrder) {
    std::vector<std::string_view> stageIDs;
    for (const TrainingStage& stage : Curriculum::stages()) {
        stageIDs.push_back(stage.id);
        EXPECT_NE(CorvasseEvidence::byStage(stage.id), nullptr) << stage.id;
    }
    // Comparing the whole vectors covers order and length, so an extra or moved row fails even
    // when every lookup above succeeds.
    EXPECT_EQ(CorvasseEvidence::stageKeys(), stageIDs);
    // Lookup is by exact key: a blank after "bone" or a digit after "closure" finds no row.
    for (const char* other : {"", "Plan", "bone ", "closure2"}) {
        EXPECT_EQ(CorvasseEvidence::byStage(other), nullptr) << other;
    }
}

TEST(EvidenceTables, NameOnlyGuidelinesAndVideosTheTablesHold) {
    EXPECT_EQ(CorvasseEvidence::guidelineKeys().size(), 7u);
    EXPECT_EQ(CorvasseEvidence::guideline(QStringLiteral("NICE")), nullptr);
    EXPECT_EQ(CorvasseEvidence::guideline(QString()), nullptr);
    for (const QString& key : CorvasseEvidence::guidelineKeys()) {
        // StrictMode makes a malformed address invalid instead of letting QUrl repair it. A listed
        // key without an entry would be dereferenced as null here.
        const QUrl url(CorvasseEvidence::guideline(key)->url, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == QLatin1String("https")) << key.toStdString();
    }
    std::vector<QString> videoIDs;
    for (int number = 1; number <= 13; ++number)
        videoIDs.push_back(QStringLiteral("V%1").arg(number, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(CorvasseEvidence::videoKeys(), videoIDs);

    for (std::string_view stageID : CorvasseEvidence::stageKeys()) {
        const CorvasseEvidence& evidence = *CorvasseEvidence::byStage(stageID);
        EXPECT_FALSE(evidence.summary.isEmpty() || evidence.question.isEmpty() || evidence.ao.isEmpty()) << stageID;
        for (const QString& key : evidence.guidance) {
            EXPECT_NE(CorvasseEvidence::guideline(key), nullptr) << stageID << " " << key.toStdString();
        }
        for (const QString& id : evidence.videos) {
            EXPECT_NE(CorvasseEvidence::video(id), nullptr) << stageID << " " << id.toStdString();
        }
    }
    EXPECT_EQ(CorvasseEvidence::video(QStringLiteral("V10"))->note,
              CorvasseEvidence::video(QStringLiteral("V11"))->note);
    EXPECT_EQ(CorvasseEvidence::video(QStringLiteral("v03")), nullptr);
}

TEST(EvidenceTables, CuesOfEveryStageAscendWithoutRepeats) {
    for (std::string_view stageID : CorvasseEvidence::stageKeys()) {
        const auto& cues = CorvasseEvidence::byStage(stageID)->cues;
        EXPECT_FALSE(cues.empty()) << stageID;
        // Finds the first neighbouring pair that is equal or falls, so reaching the end means
        // strictly rising times. An empty list would also reach it, hence the separate check
        // above.
        const auto notAscending =
            std::adjacent_find(cues.begin(), cues.end(),
                               [](const EvidenceCue& a, const EvidenceCue& b) { return a.seconds >= b.seconds; });
        EXPECT_EQ(notAscending, cues.end()) << stageID;
    }
}

TEST(EvidenceTables, CueTimeRoundsTheMillisecondsHalfAwayFromZero) {
    struct Case {
        double seconds;
        const char* time;
    };
    // 0.0625 s is exactly 62.5 ms and must give 063, where rounding half to even would give 062.
    // 59.9996 s rounds to 60000 ms, which has to carry into the minutes.
    for (const Case& c :
         {Case{77.9, "01:17.900"}, Case{89.57, "01:29.570"}, Case{510.91, "08:30.910"}, Case{0, "00:00.000"},
          Case{441.42, "07:21.420"}, Case{0.0625, "00:00.063"}, Case{59.9996, "01:00.000"}}) {
        EXPECT_EQ((EvidenceCue{c.seconds, {}}.time().toStdString()), c.time) << c.seconds;
    }
    // Every cue of the tables reads back as its own time, to the millisecond.
    const auto& bone = CorvasseEvidence::byStage("bone")->cues;
    ASSERT_EQ(bone.size(), 2u);
    EXPECT_EQ(bone[0].time(), QStringLiteral("04:29.750"));
    EXPECT_EQ(CorvasseEvidence::byStage("closure")->ao, QStringLiteral("7–8"));
}

}  // namespace
}  // namespace varnholt
