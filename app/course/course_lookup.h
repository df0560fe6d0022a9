#pragma once
// The look-ups both course screens make in the root model's data: the chosen module, and
// the catalogue sources a module names, as the links the screens show.
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

#include "simulator/course_module.h"
#include "simulator/source_record.h"

namespace varnholt {

/// The first module whose id is `id`; null when there is none.
const CourseModule* findCourseModule(const std::vector<CourseModule>& modules, const QString& id);

/// One source of a module as a link: "<id> · <title>" and the address it opens.
struct CourseMaterial {
    QString label;
    QUrl address;
    friend bool operator==(const CourseMaterial&, const CourseMaterial&) = default;
};

/// The web address a catalogue source opens: an absolute http or https address with a
/// host and no user name or password. Anything else (an empty or malformed text, a
/// relative address, a local file, another scheme) gives nothing, so a catalogue entry
/// can never make the desktop run a local file.
std::optional<QUrl> sourceAddress(const std::string& url);

/// The sources of `sources` whose id `module` names, in catalogue order, whatever the
/// order or the repeats in the module's list; those without a web address are left out.
std::vector<CourseMaterial> courseMaterials(const CourseModule& module, const std::vector<SourceRecord>& sources);

}  // namespace varnholt
