#include "simulator/course_module.h"

#include "simulator/json_fields.h"

using nlohmann::json;
namespace field = json_fields;

json toJSON(const CourseModule& module) {
    return {{"id", module.id},
            {"title", module.title},
            {"summary", module.summary},
            {"practice", module.practice},
            {"criteria", module.criteria},
            {"minutes", module.minutes},
            {"objectives", module.objectives},
            {"sourceIDs", module.sourceIDs}};
}

CourseModule courseModuleFromJSON(const json& value) {
    const json& object = field::object(value, "course");
    auto text = [&](std::string_view key) { return field::text(field::required(object, key), key); };
    CourseModule module;
    module.id = text("id");
    module.title = text("title");
    module.summary = text("summary");
    module.practice = text("practice");
    module.criteria = text("criteria");
    module.minutes = field::integer(field::required(object, "minutes"), "minutes");
    module.objectives = field::texts(field::required(object, "objectives"), "objectives");
    module.sourceIDs = field::texts(field::required(object, "sourceIDs"), "sourceIDs");
    return module;
}

std::vector<CourseModule> decodeCourseModules(std::string_view text) {
    const json document = field::parse(text);
    if (!document.is_array()) field::throwWrongType("course");
    std::vector<CourseModule> modules;
    modules.reserve(document.size());
    for (const json& item : document) modules.push_back(courseModuleFromJSON(item));
    return modules;
}
