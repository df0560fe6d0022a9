// The reference recording's cues: their times as "mm:ss.mmm" rounded half away from zero,
// and the cue reached at a moment (the latest one at or before it, a millisecond's
// allowance included).
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include "video_screen/reference_cues.h"

namespace varnholt {
namespace {

TEST(ReferenceCues, TimestampsOfTheTable) {
    QStringList timestamps;
    for (const ReferenceCue& cue : referenceCues()) timestamps << cue.timestamp();
    EXPECT_EQ(timestamps, (QStringList{"01:29.570", "03:44.190", "03:48.810", "04:29.750", "04:33.920", "04:37.910",
                                       "04:46.960", "05:22.180", "05:54.280", "06:18.030", "07:21.420"}));
    double previous = 0;
    for (const ReferenceCue& cue : referenceCues()) {
        EXPECT_GT(cue.id, previous) << "ascending and unique";
        previous = cue.id;
    }
}

TEST(ReferenceCues, TimestampRoundsHalvesAwayFromZero) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        // 62.5 ms exactly (a half), and a carry into the next minute.
        {0, "00:00.000"},          {441.42, "07:21.420"},  {89.57, "01:29.570"},  {0.0625, "00:00.063"},
        {59.9995117, "01:00.000"}, {3725.25, "62:05.250"}, {0.0004, "00:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(cueTimestamp(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(ReferenceCues, TheCueReachedAtAMoment) {
    const struct {
        double time;
        std::optional<QString> title;
    } cases[] = {
        {0, std::nullopt},
        {89.56, std::nullopt},
        {89.5689, std::nullopt},
        {89.5695, QStringLiteral("МРТ")},
        {89.57, QStringLiteral("МРТ")},
        {224.0, QStringLiteral("МРТ")},
        {269.749, QStringLiteral("Поле")},
        {kReferenceFieldMoment, QStringLiteral("Поле")},
        {273.9, QStringLiteral("Поле")},
        {441.42, QStringLiteral("МРТ после операции")},
        {629, QStringLiteral("МРТ после операции")},
    };
    for (const auto& c : cases) {
        const std::optional<std::size_t> index = currentReferenceCue(c.time);
        EXPECT_EQ(index ? std::optional(referenceCues()[*index].title) : std::nullopt, c.title) << c.time;
    }
}

}  // namespace
}  // namespace varnholt
