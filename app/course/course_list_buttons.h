#pragma once
// The buttons of the course's module list: the clinical-rounds button at its top and one
// row per module.
#include <QString>

#include "theme/ground_button.h"
#include "simulator/course_module.h"

namespace varnholt {

/// "Клинические разборы" with the stethoscope, in mint on a faint mint ground, its label
/// at the leading edge of the whole width.
GroundButton* makeRoundsButton(QWidget* parent);

/// The row of `module`: the mortarboard over the id in mint, beside the title and
/// "<minutes> мин". Its object name is "courseModule-<id>"; its accessible name the title.
GroundButton* makeCourseModuleRow(const CourseModule& module, QWidget* parent);

/// A row's ground: system mint at opacity 0.12 for the chosen module, else white at 0.03.
GroundColours moduleRowGround(bool selected);

/// The object name of `id`'s row.
QString moduleRowName(const QString& id);

}  // namespace varnholt
