/*
 * Codes course modules to JSON and back; the array decoder hands each element to the same function
 * that reads a single module.
 */
#include "simulator/course_module.h"

#include "simulator/json_fields.h"

namespace varnholt {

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
    const field::Members object(value, "course");
    // Filled by position in declaration order: the first five are all strings, so swapping
    // "summary" and "practice" would compile and show the wrong text.
    return {object.text("id"),       object.text("title"),      object.text("summary"),     object.text("practice"),
            object.text("criteria"), object.integer("minutes"), object.texts("objectives"), object.texts("sourceIDs")};
}

std::vector<CourseModule> decodeCourseModules(std::string_view text) {
    return field::decodeArray(text, "course", courseModuleFromJSON);
}

}  // namespace varnholt
