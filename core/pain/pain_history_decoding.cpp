/*
 * Reads the JSON of a page or a record into plain values in two layers: small generic helpers for
 * optional members, arrays and tolerated failures, and one reader per record type built from them.
 * Both entry points go through decodedBody, which limits nesting before parsing. A StrictJsonError
 * raised in a reader travels up and fails the whole answer unless lenientValue stands in between,
 * as it does for the drawing, the pose and the list of systems. Comparison with the request is
 * left to the caller.
 */
#include "pain/pain_history_decoding.h"

#include "support/json_nesting.h"
#include "support/strict_json.h"

namespace varnholt::PainHistory::detail {

namespace {

// A page or record lies a handful of levels deep; text nested deeper than this is no
// answer of the service, and parsing it would recurse as deep as it nests.
constexpr int kDeepestBody = 64;

template <class Decode>
auto decodedBody(std::string_view body, Decode&& decode) {
    // The depth is measured on the raw text, before the recursive parse it protects against. The
    // refusal uses the parser's own error type, so callers handle both the same way.
    if (jsonNestingDepth(body) > kDeepestBody) throw StrictJsonError(JsonFault::notJSON, std::string());
    return StrictJson::decode(body, std::forward<Decode>(decode));
}

/// Whether an array element is JSON null. StrictJson reads a null as a missing value, so
/// asking it for an array tells null (missing) from any other value (not an array, or an array).
bool isNull(const StrictJson& value) {
    try {
        // The elements themselves are not needed; the call is made only for the fault it may
        // raise.
        value.elements();
        return false;
    } catch (const StrictJsonError& error) {
        return error.fault() == JsonFault::missing;
    }
}

// Calls read only when the member has a value, so a present value of the wrong type still throws.
// The object in the return type is never evaluated; it merely names what read returns.
template <class Read>
auto optionalValue(const StrictJson& object, std::string_view key, Read&& read)
    -> std::optional<decltype(read(object))> {
    const std::optional<StrictJson> value = object.optional(key);
    if (!value) return std::nullopt;
    return read(*value);
}

// Keeps the order of the array, on which path indices and per-path reports depend. One element
// that fails to decode throws away the whole result; an empty array gives an empty vector, not a
// missing value.
template <class Read>
auto arrayOf(const StrictJson& array, Read&& read) {
    std::vector<decltype(read(array))> result;
    for (const StrictJson& element : array.elements()) result.push_back(read(element));
    return result;
}

/// What `read` makes of the member `key`, or nothing when it is absent, null or does not decode.
template <class Read>
auto lenientValue(const StrictJson& object, std::string_view key, Read&& read)
    -> decltype(optionalValue(object, key, read)) {
    try {
        return optionalValue(object, key, read);
    } catch (const StrictJsonError&) {
        // Only decoding errors are swallowed; any other exception still leaves the function.
        return std::nullopt;
    }
}

std::optional<double> optionalNumber(const StrictJson& object, std::string_view key) {
    return optionalValue(object, key, [](const StrictJson& value) { return value.number(); });
}

std::optional<bool> optionalFlag(const StrictJson& object, std::string_view key) {
    return optionalValue(object, key, [](const StrictJson& value) { return value.flag(); });
}

std::vector<double> numbers(const StrictJson& array) {
    return arrayOf(array, [](const StrictJson& value) { return value.number(); });
}

std::vector<int64_t> integers(const StrictJson& array) {
    return arrayOf(array, [](const StrictJson& value) { return value.integer(); });
}

Quality quality(const StrictJson& object) { return Quality{object["label"].text()}; }

std::optional<std::vector<Quality>> optionalQualities(const StrictJson& object) {
    return optionalValue(object, "qualities", [](const StrictJson& array) { return arrayOf(array, quality); });
}

// Keeps the texts as sent, whatever they say; Onset::label later decides whether schema, source
// and kind earn a label.
Onset onset(const StrictJson& object) {
    return Onset{
        .schema = object.optionalText("schema"),
        .source = object.optionalText("source"),
        .kind = object.optionalText("kind"),
        .noticedAt = object.optionalText("noticedAt"),
    };
}

Report report(const StrictJson& object) {
    return Report{
        .intensity = optionalNumber(object, "intensity"),
        .qualities = optionalQualities(object),
        .onset = optionalValue(object, "onset", onset),
    };
}

// Only id and kind are required. The same reader serves page items and the head of a full record,
// so a change here affects both answers.
Details details(const StrictJson& object) {
    return Details{
        .id = object["id"].text(),
        .kind = object["kind"].text(),
        .storedAt = object.optionalText("stored_at"),
        .observedAt = object.optionalText("observed_at"),
        .historyAt = object.optionalText("history_at"),
        .pose = object.optionalText("pose"),
        .place = object.optionalText("place"),
        .text = object.optionalText("text"),
        .circumstances = object.optionalText("circumstances"),
        .atlasModel = object.optionalText("atlas_model"),
        .qualities = optionalQualities(object),
        .intensity = optionalNumber(object, "intensity"),
    };
}

// All eight members are required. A point may have no anchor, but an incomplete one fails the
// point and with it the entire drawing.
Anchor anchor(const StrictJson& object) {
    return Anchor{
        .kind = object["kind"].text(),
        .meshId = object["meshId"].text(),
        .meshSha256 = object["meshSha256"].text(),
        .modelVersion = object["modelVersion"].text(),
        .coordinateSpace = object["coordinateSpace"].text(),
        .triangle = object["triangle"].integer(),
        .barycentric = numbers(object["barycentric"]),
        .position = numbers(object["position"]),
    };
}

Point point(const StrictJson& object) {
    return Point{
        .report = optionalValue(object, "report", report),
        .placeName = object.optionalText("placeName"),
        .placeNameSource = object.optionalText("placeNameSource"),
        .reportedSystem = object.optionalText("reportedSystem"),
        .focus = optionalFlag(object, "focus"),
        .anchor = optionalValue(object, "anchor", anchor),
        .radius = optionalNumber(object, "radius"),
    };
}

// A null entry must keep its place, because entry i belongs to path i: for [null, report] the
// report is that of the second path. Skipping nulls would shift it to the first and break the
// length check in Geometry::supported.
std::optional<Report> reportOrNull(const StrictJson& value) {
    if (isNull(value)) return std::nullopt;
    return report(value);
}

// Strict throughout: it checks types but not bounds, which supported tests afterwards. The
// tolerance for a bad drawing is applied one level up, in snapshot.
Geometry geometry(const StrictJson& object) {
    return Geometry{
        .version = object["version"].integer(),
        .points = arrayOf(object["points"], point),
        .paths = arrayOf(object["paths"], integers),
        .pathReports =
            optionalValue(object, "pathReports", [](const StrictJson& array) { return arrayOf(array, reportOrNull); }),
        .pathRadii = optionalValue(object, "pathRadii", numbers),
    };
}

Pose pose(const StrictJson& object) {
    return Pose{
        .label = object.optionalText("label"),
        .confirmed = optionalFlag(object, "confirmed"),
        .modelFrame = object.optionalText("modelFrame"),
        .angles = optionalValue(object, "angles", [](const StrictJson& array) { return arrayOf(array, numbers); }),
    };
}

// structureId is still read strictly, so a wrong type there fails the record, whereas a bad pose
// or list of systems only leaves its own member empty.
Snapshot snapshot(const StrictJson& object) {
    Snapshot result{
        .structureId = object.optionalText("structureId"),
        .geometry = std::nullopt,
        .visualPose = lenientValue(object, "visualPose", pose),
        .functionalSystems =
            lenientValue(object, "functionalSystems", [](const StrictJson& array) { return array.texts(); }),
        .invalidGeometry = false,
    };
    // A drawing that was sent but cannot be used leaves the record without marks, never
    // without its description.
    if (object.optional("geometry")) {
        // Inside this branch a drawing was certainly sent, so an empty result means it was
        // unusable. With 17 paths it decodes, fails supported, is reset and sets invalidGeometry;
        // with no "geometry" member the flag stays false.
        result.geometry = lenientValue(object, "geometry", geometry);
        if (result.geometry && !result.geometry->supported()) result.geometry.reset();
        result.invalidGeometry = !result.geometry;
    }
    return result;
}

}  // namespace

// next and previous may be absent, meaning no neighbouring page, but diary_allowed must be present
// because the acceptance check relies on it. One bad item fails the page.
Page decodePage(std::string_view body) {
    return decodedBody(body, [](const StrictJson& document) {
        return Page{
            .items = arrayOf(document["items"], details),
            .next = optionalValue(document, "next", [](const StrictJson& value) { return value.integer(); }),
            .previous = optionalValue(document, "previous", [](const StrictJson& value) { return value.integer(); }),
            .diaryAllowed = document["diary_allowed"].flag(),
        };
    });
}

// Both parts must be present. The head is read strictly, so only parts of the snapshot can be lost
// without failing the record.
Frame decodeFrame(std::string_view body) {
    return decodedBody(body, [](const StrictJson& document) {
        return Frame{.details = details(document["details"]), .snapshot = snapshot(document["snapshot"])};
    });
}

}  // namespace varnholt::PainHistory::detail
