/*
 * Turns the JSON text of a lesson into an OpenMRILesson and finds a volume in it by sequence.
 * decodeMRILesson parses the text, then takes the fields out by key through small readers that
 * test first that the key is there and then that its value has the right type. The first failure
 * ends the decoding with a LessonError, so no partly filled lesson is returned.
 */
#include "lesson/mri_lesson.h"

#include <nlohmann/json.hpp>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

[[noreturn]] void malformed() { throw LessonError(lesson_text::kDataMalformed); }

// A key whose value is null counts as present, so the caller's type test refuses it as malformed,
// not as missing. The reference points into `object` and is valid only while the parsed document
// lives.
const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw LessonError(lesson_text::kDataMissing);
    return *found;
}

std::string text(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string()) malformed();
    return value.get<std::string>();
}

bool flag(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_boolean()) malformed();
    return value.get<bool>();
}

std::int64_t integer(const Json& value) {
    if (value.is_number_integer()) {
        // The parser keeps non-negative integers as unsigned 64-bit values, so 9223372036854775808
        // gets this far and would not fit the signed result. A number written as 3.0 is a float
        // and is refused below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) malformed();
        return value.get<std::int64_t>();
    }
    malformed();
}

const Json& array(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_array()) malformed();
    return value;
}

OpenMRILessonVolume volumeOf(const Json& value) {
    if (!value.is_object()) malformed();
    OpenMRILessonVolume volume;
    volume.sequence = text(value, "sequence");
    volume.resource = text(value, "resource");
    volume.sourceSHA256 = text(value, "sourceSHA256");
    volume.niftiSHA256 = text(value, "niftiSHA256");
    volume.packedSHA256 = text(value, "packedSHA256");
    volume.packedBytes = integer(member(value, "packedBytes"));
    for (const Json& element : array(value, "dimensions")) volume.dimensions.push_back(integer(element));
    for (const Json& element : array(value, "spacing")) {
        if (!element.is_number()) malformed();
        volume.spacing.push_back(element.get<double>());
    }
    return volume;
}

}  // namespace

OpenMRILesson decodeMRILesson(std::string_view json) {
    // With the last argument false the parser does not throw on bad text but returns a discarded
    // value, which the next test turns into a LessonError.
    const Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) malformed();
    OpenMRILesson lesson;
    lesson.id = text(document, "id");
    lesson.title = text(document, "title");
    lesson.sourceURL = text(document, "sourceURL");
    lesson.doi = text(document, "doi");
    lesson.paper = text(document, "paper");
    lesson.license = text(document, "license");
    lesson.attribution = text(document, "attribution");
    lesson.finding = text(document, "finding");
    lesson.clinicalIndicationVerified = flag(document, "clinicalIndicationVerified");
    lesson.vertebralNumberingVerified = flag(document, "vertebralNumberingVerified");
    lesson.patientSpecificToUser = flag(document, "patientSpecificToUser");
    for (const Json& element : array(document, "volumes")) lesson.volumes.push_back(volumeOf(element));
    return lesson;
}

// The result refers into `lesson`, which must outlive it.
const OpenMRILessonVolume& lessonVolume(const OpenMRILesson& lesson, std::string_view sequence) {
    for (const OpenMRILessonVolume& volume : lesson.volumes)
        if (volume.sequence == sequence) return volume;
    throw LessonError(lesson_text::kNoSuchFile);
}

}  // namespace varnholt
