#include <optional>

#include "field/field_part.h"
#include "field/field_part_rules.h"
#include "field/field_settings.h"

namespace varnholt {

namespace {

/// The part placed by the landmark registration: each point and normal taken back to the
/// atlas frame the registration was fitted in, mapped into the study and brought back into
/// field space about the request's centre.
FieldPart registered(const FieldPart& part, const MRIAtlasRegistration& registration, const DICOMVector& center,
                     const std::stop_token& stop) {
    FieldPart placed;
    placed.vertices.reserve(part.vertices.size());
    placed.normals.reserve(part.normals.size());
    for (std::size_t at = 0; at < part.vertices.size(); ++at) {
        pollFieldStop(at, stop);
        placed.vertices.push_back(fieldPoint(registration.map(patientDirection(part.vertices[at])), center));
        placed.normals.push_back(fieldDirection(registration.rotate(patientDirection(part.normals[at]))));
    }
    placed.indices = part.indices;
    return placed;
}

/// The part moved by a manual pose: scaled, rotated and shifted; normals only rotated.
FieldPart posed(const FieldPart& part, const FieldPose& pose, const std::stop_token& stop) {
    const FieldQuaternion rotation = pose.rotation();
    const auto scale = static_cast<float>(pose.scale);
    const FieldVector shift{static_cast<float>(pose.x), static_cast<float>(pose.y), static_cast<float>(pose.z)};
    FieldPart placed;
    placed.vertices.reserve(part.vertices.size());
    placed.normals.reserve(part.normals.size());
    for (std::size_t at = 0; at < part.vertices.size(); ++at) {
        pollFieldStop(at, stop);
        placed.vertices.push_back(rotation.rotate(part.vertices[at] * scale) + shift);
        placed.normals.push_back(rotation.rotate(part.normals[at]));
    }
    placed.indices = part.indices;
    return placed;
}

/// The atlas part placed by the request's scope; nothing when it stays as loaded.
std::optional<FieldPart> placement(const FieldPart& part, const FieldSettings& settings, const std::stop_token& stop) {
    switch (settings.scope) {
        case FieldMode::atlas:
            return std::nullopt;
        case FieldMode::overlay:
            if (settings.registration) return registered(part, *settings.registration, settings.center, stop);
            [[fallthrough]];
        case FieldMode::study:
            if (settings.pose.isIdentity()) return std::nullopt;
            return posed(part, settings.pose, stop);
    }
    return std::nullopt;
}

}  // namespace

FieldPart FieldPart::display(const FieldSettings& settings, bool atlas, std::stop_token stop) const {
    checkFieldShape(*this);
    std::optional<FieldPart> placed = atlas ? placement(*this, settings, stop) : std::nullopt;
    if (!settings.cut) return placed ? std::move(*placed) : *this;
    const FieldPart& shown = placed ? *placed : *this;
    return shown.clipped(settings.basis().columns[2], static_cast<float>(settings.depth), stop);
}

}  // namespace varnholt
