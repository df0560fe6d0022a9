/*
 * Opens the teaching study for the benchmarks and prepares what a field render needs from it.
 * Loading goes in a fixed order: the volume, then the mask matched against that volume, then the
 * target taken from the mask's statistics. The request uses that target as its centre, and the
 * voxel map takes a centre from its caller, so passing the same target puts both in one field
 * space.
 */
#include "support/teaching_field.h"

#include <stdexcept>
#include <string>

#include "reconstruction/spider_field_mask.h"
#include "support/folder_locator.h"
#include "support/teaching_study.h"

namespace varnholt {

TeachingField loadTeachingField(const std::filesystem::path& bundle, const std::filesystem::path& scratch) {
    std::optional<DICOMVolume> volume = teachingStudyVolume(bundle, scratch);
    if (!volume)
        throw std::runtime_error((bundle / "SPIDER29-DICOM.zip").string() +
                                 " is not built or does not hold one series");

    // The volume moves into the result first, and the mask is then loaded and segmented against
    // that copy; the local optional holds only a moved-from volume from here on.
    TeachingField field;
    field.volume = std::move(*volume);
    std::optional<SPIDERFieldMask> teaching =
        SPIDERFieldMask::load(field.volume, bundle / "SPIDER29.fieldmask", teachingStudyDigests());
    if (!teaching) throw std::runtime_error("the teaching mask does not recognise the teaching study");
    field.mask = MRISegmentation::fromMask(std::move(teaching->mask), teaching->labels, field.volume);
    // Each label shown must have statistics. As 201 is one of them, the lookup of the target below
    // cannot fail.
    for (const std::uint8_t label : kTeachingLabels)
        if (!field.mask.stats.count(label))
            throw std::runtime_error("the teaching mask has no label " + std::to_string(label));
    field.target = field.mask.stats.at(201).center;
    field.resources = folderLocator(bundle);
    return field;
}

FieldSettings teachingRequest(const TeachingField& field, const FieldPose& pose, double depth) {
    FieldSettings request;
    request.nativeMask = true;
    request.center = field.target;
    request.visible = FieldLayer::anatomicSet();
    // The mask labels join the anatomic set as further layers, so study and atlas are visible
    // together.
    for (const std::uint8_t label : kTeachingLabels) request.visible.insert(FieldLayer::mask(label));
    request.scope = FieldMode::overlay;
    request.pose = pose;
    request.plane = DICOMPlane::coronal;
    request.depth = depth;
    request.cut = true;
    request.slice = false;
    return request;
}

// Each field axis is one row, a signed patient component of the three steps and of the origin
// relative to the centre. With xStep = (0.5, 0, 0) the first row starts with −0.5, so ten columns
// further on is −5 mm in field x.
std::array<double, 12> voxelToField(const DICOMVolume& volume, const DICOMVector& center) {
    // Field (x, y, z) = (−(p.x − c.x), p.z − c.z, p.y − c.y) of p = origin + i·xStep + j·yStep + k·zStep.
    const DICOMVector o = volume.origin - center;
    const DICOMVector steps[] = {volume.xStep, volume.yStep, volume.zStep};
    const auto row = [&](auto component, double sign) {
        return std::array<double, 4>{sign * component(steps[0]), sign * component(steps[1]), sign * component(steps[2]),
                                     sign * component(o)};
    };
    // Swapping patient y and z alone would mirror the anatomy; negating x as well brings the
    // determinant to +1, so patient space is rotated and left stays distinct from right.
    const auto x = row([](const DICOMVector& v) { return v.x; }, -1);
    const auto y = row([](const DICOMVector& v) { return v.z; }, 1);
    const auto z = row([](const DICOMVector& v) { return v.y; }, 1);
    return {x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3], z[0], z[1], z[2], z[3]};
}

}  // namespace varnholt
