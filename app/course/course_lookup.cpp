/*
 * Answers the course screens' look-ups by linear searches over the vectors passed in, with no
 * state kept between calls. courseMaterials walks the catalogue, picks the sources the module
 * names and passes each address through sourceAddress, which drops those it does not accept.
 */
#include "course/course_lookup.h"

#include <algorithm>

#include "platform/utf8_text.h"

namespace varnholt {

const CourseModule* findCourseModule(const std::vector<CourseModule>& modules, const QString& id) {
    const std::string wanted = id.toStdString();
    const auto found =
        std::find_if(modules.begin(), modules.end(), [&](const CourseModule& module) { return module.id == wanted; });
    // Points into the caller's vector, so it holds only until that vector changes.
    return found == modules.end() ? nullptr : &*found;
}

std::optional<QUrl> sourceAddress(const std::string& url) {
    const QUrl address(platform::utf8Text(url), QUrl::StrictMode);
    if (!address.isValid() || address.isRelative() || address.host().isEmpty()) return std::nullopt;
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    if (!address.userInfo().isEmpty()) return std::nullopt;
    return address;
}

std::vector<CourseMaterial> courseMaterials(const CourseModule& module, const std::vector<SourceRecord>& sources) {
    std::vector<CourseMaterial> materials;
    // A module naming B, A, B against a catalogue of A, B yields A, B.
    for (const SourceRecord& source : sources) {
        const bool named =
            std::find(module.sourceIDs.begin(), module.sourceIDs.end(), source.id) != module.sourceIDs.end();
        if (!named) continue;
        if (const std::optional<QUrl> address = sourceAddress(source.url))
            materials.push_back(
                {platform::utf8Text(source.id) + QStringLiteral(" · ") + platform::utf8Text(source.title), *address});
    }
    return materials;
}

}  // namespace varnholt
