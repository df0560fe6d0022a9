/*
 * Pins down the fixed facts about the laboratory's sections: title, icon, topic and order. The
 * title doubles as the raw value, so a section turned into its title and back must come out the
 * same, and the lookup accepts nothing but the exact text. A section with a topic is a lesson
 * section, and these stand together at the front of the full list.
 */
#include <gtest/gtest.h>

#include "shell/lab_section.h"

namespace varnholt {
namespace {

// One expected row; the strings are UTF-8 and are converted with fromUtf8 before comparing.
struct SectionCase {
    LabSection section;
    const char* title;
    const char* icon;
    const char* topic;  // nullptr: a screen section
};

// The rows that are easy to get wrong: shared icons, near-identical titles, the
// topic names that differ from the section names, and the first screen section.
const SectionCase kSectionCases[] = {
    {LabSection::mriLesson, "Учебная МРТ", "viewfinder.circle", "mri"},
    {LabSection::courseLesson, "Учебный курс", "books.vertical.fill", "course"},
    {LabSection::bodyAtlas, "Атлас человека", "figure.arms.open", "body"},
    {LabSection::cells, "Клетка и терапия", "atom", "cells"},
    {LabSection::microbiology, "Микробиология", "microbe", "micro"},
    {LabSection::lumbosacral, "Атлас L5–S1", "figure.stand.line.dotted.figure.stand", "spine"},
    {LabSection::cabinet, "Кабинеты Ombrisk", "lock.shield", nullptr},
    {LabSection::course, "Курс", "graduationcap", nullptr},
    {LabSection::imaging, "DICOM и МРТ", "square.stack.3d.up", nullptr},
    {LabSection::instruments, "Инструменты", "case", nullptr},
    {LabSection::specialties, "Направления", "square.stack.3d.up", nullptr},
    {LabSection::review, "Разбор", "chart.bar.doc.horizontal", nullptr},
};

TEST(LabSection, TitlesIconsAndTopicsMatchTheTable) {
    for (const SectionCase& c : kSectionCases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(rawValue(c.section), QString::fromUtf8(c.title));
        EXPECT_EQ(icon(c.section), QString::fromUtf8(c.icon));
        const std::optional<LantrelTopic> topic = lantrelTopic(c.section);
        // Both sides must agree on whether there is a topic. After this, a present topic also
        // means c.topic is not null, so it can be read below.
        ASSERT_EQ(topic.has_value(), c.topic != nullptr);
        if (topic) {
            EXPECT_EQ(rawValue(*topic), QString::fromUtf8(c.topic));
        }
        // The round trip would break if two sections shared a title, though they may share an
        // icon, as imaging and specialties do.
        EXPECT_EQ(labSectionFromRawValue(rawValue(c.section)), c.section);
    }
}

// Goes by position: indexes 0 to 6 have a topic, 7 to 18 have none. A new lesson section therefore
// belongs among the first ones, and the counts here have to follow.
TEST(LabSection, ExactlyTheFirstSevenAreLessonSections) {
    ASSERT_EQ(kAllLabSections.size(), 19u);
    EXPECT_EQ(kAllLabSections.front(), LabSection::mriLesson);
    EXPECT_EQ(kAllLabSections.back(), LabSection::review);
    for (std::size_t i = 0; i < kAllLabSections.size(); ++i)
        EXPECT_EQ(lantrelTopic(kAllLabSections[i]).has_value(), i < 7) << i;
}

TEST(LabSection, CreationFromATitleIsExact) {
    EXPECT_EQ(labSectionFromRawValue(u"Курс"), LabSection::course);
    EXPECT_EQ(labSectionFromRawValue(u"Учебный курс"), LabSection::courseLesson);
    // Differs from the title of course only in the case of its first letter; the next line only in
    // a trailing space.
    EXPECT_EQ(labSectionFromRawValue(u"курс"), std::nullopt);
    EXPECT_EQ(labSectionFromRawValue(u"Курс "), std::nullopt);
    EXPECT_EQ(labSectionFromRawValue(u""), std::nullopt);
}

}  // namespace
}  // namespace varnholt
