/*
 * Keeps the parts of a structured disc description compatible and renders them as one line.
 * Changing the kind, form or zone discards dependent parts that no longer fit, while the other
 * setters store without checking. The summary therefore applies the same rules again and leaves
 * out whatever does not belong.
 */
#include "reconstruction/mri_disc_description.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "dicom/dicom_text_decoding.h"
#include "dicom/unicode_names.h"

namespace varnholt {

namespace {

constexpr std::array kAllSides = allCases<MRIDiscSide>();
// Static storage keeps the span returned by allowedSides() valid after the call.
constexpr std::array kLateralSides{MRIDiscSide::left, MRIDiscSide::right, MRIDiscSide::bilateral};

bool isLateral(MRIDiscZone zone) {
    return zone == MRIDiscZone::subarticular || zone == MRIDiscZone::foraminal || zone == MRIDiscZone::extraforaminal;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

void MRIDiscDescription::setKind(Kind kind) {
    if (kind == kind_) return;
    *this = MRIDiscDescription();
    // Must follow the reset, which puts the kind back to free.
    kind_ = kind;
}

void MRIDiscDescription::setForm(std::optional<Form> form) {
    form_ = form;
    // An empty form compares unequal to both migrating forms, so clearing the form clears the
    // migration as well.
    if (!canDescribeMigration()) migration_.reset();
}

void MRIDiscDescription::setZone(std::optional<Zone> zone) {
    zone_ = zone;
    // allows() reads zone_, so the new zone has to be stored first.
    if (side_ && !allows(*side_)) side_.reset();
}

std::span<const MRIDiscSide> MRIDiscDescription::allowedSides() const {
    // Without a zone, a herniation still offers every side.
    if (kind_ == Kind::herniation && zone_ && isLateral(*zone_)) return kLateralSides;
    return kAllSides;
}

bool MRIDiscDescription::allows(Side side) const {
    const std::span<const Side> sides = allowedSides();
    return std::ranges::find(sides, side) != sides.end();
}

bool MRIDiscDescription::canDescribeMigration() const {
    return kind_ == Kind::herniation && (form_ == Form::extrusion || form_ == Form::sequestration);
}

std::string MRIDiscDescription::summary() const {
    if (kind_ == Kind::free) return {};
    std::vector<std::string> parts{std::string(rawValue(kind_))};
    // A level of spaces alone is left out like an empty one.
    const std::string_view level = trimWhitespace(level_);
    if (!level.empty()) parts.push_back((kind_ == Kind::schmorl ? "тело позвонка " : "диск ") + std::string(level));
    const bool herniation = kind_ == Kind::herniation;
    if (herniation && form_) parts.emplace_back(rawValue(*form_));
    if (side_ && allows(*side_)) parts.emplace_back(rawValue(*side_));
    if (herniation && zone_) parts.push_back(std::string(rawValue(*zone_)) + " зона");
    // A migration set for a protrusion stays stored but is not printed.
    if (canDescribeMigration()) {
        // Absence is a complete phrase by itself; a direction follows a prefix in lower case, as
        // in "Миграция — краниальная".
        if (migration_ == Migration::absent)
            parts.emplace_back(rawValue(Migration::absent));
        else if (migration_)
            parts.push_back("Миграция — " + lowerCased(rawValue(*migration_)));
    } else if (kind_ == Kind::schmorl && endplate_) {
        parts.push_back(std::string(rawValue(*endplate_)) + " замыкательная пластинка");
    }
    return joined(parts, " · ");
}

}  // namespace varnholt
