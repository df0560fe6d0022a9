#pragma once
// One module of the course ("course" resource). Read-only content.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

struct CourseModule {
    std::string id;
    std::string title;
    std::string summary;
    std::string practice;
    std::string criteria;
    int64_t minutes = 0;  ///< a JSON integer; 45.5 is refused
    std::vector<std::string> objectives;
    std::vector<std::string> sourceIDs;  ///< ids of source cards; not checked against the catalogue

    friend bool operator==(const CourseModule&, const CourseModule&) = default;
};

/// Every key is required; other keys are ignored. Throws DataDecodingError.
nlohmann::json toJSON(const CourseModule& module);
CourseModule courseModuleFromJSON(const nlohmann::json& value);
/// A JSON array of modules; one bad module makes the whole array unreadable.
std::vector<CourseModule> decodeCourseModules(std::string_view text);

}  // namespace varnholt
