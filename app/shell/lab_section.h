#pragma once
// The nineteen places the main window can show. A section's raw value is its Russian
// title; the first seven are lesson sections, filled by a web lesson module.
#include "lessons/lantrel_topic.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace varnholt {

enum class LabSection {
    mriLesson,
    courseLesson,
    practiceLesson,
    bodyAtlas,
    cells,
    microbiology,
    lumbosacral,
    cabinet,
    patients,
    practice,
    course,
    presentations,
    atlas,
    library,
    imaging,
    instruments,
    specialties,
    assistant,
    review,
};

/// Every section in declaration order (the order of the sidebar and the menus).
inline constexpr std::array<LabSection, 19> kAllLabSections = {
    LabSection::mriLesson,   LabSection::courseLesson, LabSection::practiceLesson, LabSection::bodyAtlas,
    LabSection::cells,       LabSection::microbiology, LabSection::lumbosacral,    LabSection::cabinet,
    LabSection::patients,    LabSection::practice,     LabSection::course,         LabSection::presentations,
    LabSection::atlas,       LabSection::library,      LabSection::imaging,        LabSection::instruments,
    LabSection::specialties, LabSection::assistant,    LabSection::review,
};

/// The Russian title, which is also the section's identity ("Учебный курс").
QString rawValue(LabSection section);
/// The name of the section's icon in the program's icon set.
QString icon(LabSection section);
/// The topic of the lesson module that fills the window; nothing for screen sections.
std::optional<LantrelTopic> lantrelTopic(LabSection section);
/// The section whose title equals `title` exactly (case matters), or nothing.
std::optional<LabSection> labSectionFromRawValue(QStringView title);

}  // namespace varnholt
