#pragma once
// The card of one course module beside the module list: its id and title, the summary,
// the goals, the practical task, the review with the teacher, the module's sources as
// links in catalogue order and the programme's status note.
#include <QWidget>

#include <vector>

#include "simulator/course_module.h"
#include "simulator/source_record.h"

namespace varnholt {

/// The card's content, at most 750 points wide with 32 points of padding.
QWidget* makeCourseCard(const CourseModule& module, const std::vector<SourceRecord>& sources, QWidget* parent);

/// The note under every card.
inline constexpr char kProgrammeNote[] =
    "Проект программы · 27,5 астрономических часов · образовательная аккредитация не проводилась.";

}  // namespace varnholt
