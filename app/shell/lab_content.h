#pragma once
// Reading the content that ships with the program: the source catalogue, the course
// and the teaching event model, each a JSON resource of the bundle.
#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/resource_bundle.h"
#include "simulator/course_module.h"
#include "simulator/event_scheduler.h"
#include "simulator/source_record.h"

namespace varnholt {

/// A resource that is missing, unreadable or does not decode; what() is a Russian
/// sentence naming the file.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The whole bytes of "<name>.json" in the bundle. Throws ResourceError.
QByteArray readJSONResource(const ResourceBundle& bundle, const QString& name);

struct LabContent {
    std::vector<SourceRecord> sources;  ///< "catalog", then "ombrisk-catalog" when it loads
    std::vector<CourseModule> modules;  ///< "course"
    std::optional<QString> error;       ///< why "catalog" or "course" did not load
};

/// Loads the content as one unit that stops at its first failure: a bad "catalog"
/// leaves both lists empty, a bad "course" leaves the sources loaded. A missing or bad
/// "ombrisk-catalog" is skipped without a message.
LabContent loadLabContent(const ResourceBundle& bundle);

/// The teaching event model ("event-model"); nothing when it is missing or bad.
std::optional<EventScheduler> loadEventModel(const ResourceBundle& bundle);

}  // namespace varnholt
