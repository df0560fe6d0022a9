/*
 * Renders JSON values as text by mutual recursion: Projection::describe picks the form by type and
 * hands objects and arrays to helpers, which call it again one level deeper. Objects become lines
 * of label and value, and arrays become blocks parted by a blank line. Values that render to
 * nothing vanish together with their label, so an empty result means there is nothing to show.
 * Labels and choices come from the descriptors first and from the built-in tables second.
 */
#include "cabinet/projection.h"
#include "cabinet/projection_describe.h"

#include <algorithm>

#include "cabinet/projection_tables.h"
#include "cabinet/wire.h"

namespace varnholt {

namespace {

using nlohmann::json;

bool isHidden(std::string_view name) {
    // Hides identifiers and file evidence from the text; Projection::collectEvidence turns
    // evidence into files instead.
    return name == "id" || name.ends_with("_id") || name == "evidence" || name == "sha256";
}

bool servedByStateTable(std::string_view name) { return name == "state" || name == "laterality" || name == "stage"; }

/// The first descriptor whose "key" is the member name; nullptr when none.
const json* descriptorFor(const json* fields, std::string_view name) {
    if (!fields || !fields->is_array()) return nullptr;
    for (const json& descriptor : *fields) {
        const json* key = wire::member(descriptor, "key");
        // With duplicate keys the earliest descriptor wins, and one whose key isn't text is passed
        // over.
        if (key && key->is_string() && key->get_ref<const std::string&>() == name) return &descriptor;
    }
    return nullptr;
}

std::string labelFor(const json* descriptor, const std::string& name) {
    // Tries the descriptor's label, then the table, then the name itself with spaces: "blood_type"
    // becomes "blood type" when neither has a label.
    if (descriptor) {
        const json* label = wire::member(*descriptor, "label");
        if (label && label->is_string()) return label->get<std::string>();
    }
    if (const std::string* label = projection_tables::label(name)) return *label;
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return spaced;
}

/// The descriptor's choice for the value text; nullptr when it has none. Choices count only
/// when every one of them is text.
const std::string* choiceFor(const json* descriptor, const std::string& valueText) {
    if (!descriptor) return nullptr;
    const json* choices = wire::member(*descriptor, "choices");
    if (!choices || !choices->is_object()) return nullptr;
    // Checked for all choices before the lookup, so one entry that isn't text turns off the whole
    // set and get_ref below can't throw.
    for (const auto& [value, text] : choices->items())
        if (!text.is_string()) return nullptr;
    const auto found = choices->find(valueText);
    return found == choices->end() ? nullptr : &found->get_ref<const std::string&>();
}

std::string displayValue(const json* descriptor, const std::string& name, const std::string& valueText) {
    // The descriptor's choice goes before the state table, so a chart can word a state its own
    // way. Both are looked up by the rendered text, which is shown as it is when neither knows it.
    if (const std::string* choice = choiceFor(descriptor, valueText)) return *choice;
    if (servedByStateTable(name))
        if (const std::string* state = projection_tables::state(valueText)) return *state;
    return valueText;
}

bool isExcluded(std::string_view name, std::initializer_list<std::string_view> without) {
    return std::find(without.begin(), without.end(), name) != without.end();
}

// nlohmann keeps members sorted by their UTF-8 bytes, which is the order of their code points.
std::string describeObject(const json& object, const json* fields, int depth,
                           std::initializer_list<std::string_view> without) {
    std::string lines;
    for (const auto& [name, value] : object.items()) {
        if (isHidden(name) || isExcluded(name, without)) continue;
        // Descriptors describe this object's members only, so nested values get none and use the
        // table labels.
        const std::string valueText = Projection::describe(&value, nullptr, depth + 1);
        if (valueText.empty()) continue;
        const json* descriptor = descriptorFor(fields, name);
        if (!lines.empty()) lines += '\n';
        lines += labelFor(descriptor, name);
        lines += " — ";
        lines += displayValue(descriptor, name, valueText);
    }
    return lines;
}

std::string describeArray(const json& array, const json* fields, int depth) {
    std::string blocks;
    for (const json& element : array) {
        // The elements share the array's descriptors, unlike the members of an object, so a list
        // of records is labelled like a single record.
        const std::string block = Projection::describe(&element, fields, depth + 1);
        if (block.empty()) continue;
        if (!blocks.empty()) blocks += "\n\n";
        blocks += block;
    }
    return blocks;
}

}  // namespace

std::string Projection::describe(const json* value, const json* fields, int depth) {
    // Tested before the null check and before any descent, so too deep a value fails even where it
    // would render to nothing.
    if (depth > kDeepest) throw CabinetReadError(CabinetFailure::format);
    if (!value) return {};
    if (value->is_object()) return describeObject(*value, fields, depth, {});
    if (value->is_array()) return describeArray(*value, fields, depth);
    if (value->is_boolean()) return value->get<bool>() ? "Да" : "Нет";
    if (value->is_number()) return wire::numberText(*value);
    return wire::string(value);
}

namespace projection_describe {

std::string objectWithout(const json& object, std::initializer_list<std::string_view> without) {
    // A value that isn't an object has no members to leave out and is rendered whole.
    if (!object.is_object()) return Projection::describe(&object, nullptr, 0);
    return describeObject(object, nullptr, 0, without);
}

}  // namespace projection_describe

}  // namespace varnholt
