#pragma once
// The five pages of a module's slide deck: the title with the summary, the goals, the
// practical task, the review criteria and the materials. Each page is a heading and a
// body of one or more rows.
#include <QString>
#include <QWidget>

#include <vector>

#include "simulator/course_module.h"
#include "simulator/source_record.h"

namespace varnholt {

inline constexpr int kPresentationPageCount = 5;

/// The heading of `page` (0…4) of `module`'s deck.
QString presentationHeading(const CourseModule& module, int page);

/// The rows of `page`'s body, each a widget of its own under `parent`: the text for the
/// pages of prose, one row per goal, one link per catalogue source of the module.
std::vector<QWidget*> makePresentationBody(const CourseModule& module, const std::vector<SourceRecord>& sources,
                                           int page, QWidget* parent);

}  // namespace varnholt
