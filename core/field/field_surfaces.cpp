// One render of the field: the raw part of every visible layer (atlas, cache or a fresh
// build), displayed under the request; a layer that fails leaves its text instead.
#include "field/field_surfaces.h"

#include <set>
#include <utility>

#include "atlas/atlas_error.h"
#include "field/field_preparation.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr int kSmoothTriangles = 40'000;
constexpr int kVoxelFaceTriangles = 100'000;

/// A mesh in patient millimetres as a part in field space about the centre.
FieldPart fieldPart(const MRIFieldMesh& mesh, const DICOMVector& center, const std::stop_token& stop) {
    throwIfStopped(stop);
    FieldPart part;
    part.vertices.reserve(mesh.vertices.size());
    for (const MeshVector& v : mesh.vertices) part.vertices.push_back(fieldPoint(DICOMVector(v.x, v.y, v.z), center));
    part.normals.reserve(mesh.normals.size());
    // Normals go through fieldDirection because the centre shift of fieldPoint would turn them
    // into positions.
    for (const MeshVector& n : mesh.normals) part.normals.push_back(fieldDirection(DICOMVector(n.x, n.y, n.z)));
    // Swapping y with z and negating x is together a rotation (determinant +1), so triangles keep
    // their winding and the indices can be copied as they are.
    part.indices = mesh.indices;
    return part;
}

/// The mask's own name for a mask layer's label when it has one, else the layer's name.
std::string failureLabel(const FieldLayer& layer, const MRISegmentation* mask) {
    if (layer.isMask() && mask)
        if (const auto name = mask->labels.find(layer.label); name != mask->labels.end()) return name->second;
    return layer.name();
}

}  // namespace

// Compares the request with previous_, so it has to run before render overwrites that. A changed
// level with the rest equal drops only the signal part, while a changed radius drops everything. A
// new plane, depth or pose keeps the cache, because cached parts are raw and display runs again on
// each render.
void FieldSurfaces::keepCacheFor(const FieldSettings& request) {
    if (!previous_) {
        cache_.clear();
        return;
    }
    const FieldSettings& last = *previous_;
    if (last.radius != request.radius || last.center != request.center || last.resolution != request.resolution ||
        last.maskRevision != request.maskRevision || last.nativeMask != request.nativeMask)
        cache_.clear();
    else if (last.level != request.level)
        cache_.erase(FieldLayer::signal());
}

FieldPart FieldSurfaces::built(const FieldLayer& layer, const FieldSettings& request, const DICOMVolume& volume,
                               const MRISegmentation* mask, const MRIContourStack* stack, std::stop_token stop) const {
    switch (layer.kind) {
        case FieldLayer::Kind::mask: {
            // The error reaches the per-layer catch in render, so this layer ends as a failure
            // text and the other layers still get built.
            if (!mask || !mask->mask) throw AtlasError();
            // The voxel-face builder takes no centre, radius or resolution; the centre enters only
            // through fieldPart below.
            const MRIFieldMesh mesh =
                request.nativeMask
                    ? MRIFieldMesh::nativeMask(volume, *mask->mask, layer.label, kVoxelFaceTriangles, stop)
                    : MRIFieldMesh::build(volume, request.center, request.radius, *mask, layer.label,
                                          request.resolution, kSmoothTriangles, stop);
            return fieldPart(mesh, request.center, stop);
        }
        case FieldLayer::Kind::signal:
            return fieldPart(MRIFieldMesh::build(volume, request.center, request.radius, request.level,
                                                 request.resolution, kSmoothTriangles, stop),
                             request.center, stop);
        case FieldLayer::Kind::bridge:
            if (!stack) throw AtlasError();
            return fieldPart(stack->mesh, request.center, stop);
        case FieldLayer::Kind::outlines:
            if (!stack) throw AtlasError();
            return FieldPart::outlines(*stack, request.center);
        case FieldLayer::Kind::atlas:
            break;
    }
    // rawPart answers atlas layers from atlas_ before it calls this, so arriving here means no
    // builder fits the layer.
    throw AtlasError();
}

// The returned reference points into atlas_, cache_ or the caller's scratch. It must be used
// before any of these is changed or destroyed, which render does within one pass of its loop.
const FieldPart& FieldSurfaces::rawPart(const FieldLayer& layer, const FieldSettings& request,
                                        const DICOMVolume& volume, const MRISegmentation* mask,
                                        const MRIContourStack* stack, const ResourceLocator& resources,
                                        FieldPart& scratch, std::stop_token stop) {
    if (layer.isAtlas()) {
        // A load that throws leaves atlas_ empty, so the next atlas layer tries the load again.
        if (atlas_.empty()) loadAtlas(resources, stop);
        const auto part = atlas_.find(layer.part);
        if (part == atlas_.end()) throw AtlasError();
        return part->second;
    }
    if (const auto cached = cache_.find(layer); cached != cache_.end()) return cached->second;
    if (observer_) observer_(layer);
    FieldPart part = built(layer, request, volume, mask, stack, stop);
    // Counted only after the build returned: a build that throws has been reported to the observer
    // but is neither counted nor cached, so the next render tries it again.
    ++builds_[layer];
    // The builds run inline today; a build that let a newer render start would leave a
    // part that belongs to an older request, used once but never kept.
    if (previous_ != request) {
        scratch = std::move(part);
        return scratch;
    }
    // std::map keeps references to its elements valid when others are inserted, so the part can be
    // handed out by reference.
    return cache_.insert_or_assign(layer, std::move(part)).first->second;
}

FieldSnapshot FieldSurfaces::render(const FieldSettings& request, const DICOMVolume& volume, const DICOMWindow& window,
                                    const MRISegmentation* mask, const MRIContourStack* stack,
                                    const ResourceLocator& resources, std::stop_token stop) {
    // These three steps depend on their order: the cache is checked against the old request, then
    // hidden layers are dropped, and only then does previous_ take the new request.
    keepCacheFor(request);
    // A layer that is hidden and shown again is built anew; atlas parts live in atlas_ and are not
    // touched.
    std::erase_if(cache_, [&](const auto& entry) { return !request.visible.contains(entry.first); });
    // Set before the loop because rawPart caches a part only while previous_ equals the request.
    // If the render is cancelled midway, the parts already cached fit this request and a repeat
    // can reuse them.
    previous_ = request;

    FieldSnapshot snapshot;
    for (const FieldLayer& layer : request.visible) {
        try {
            throwIfStopped(stop);
            // Lives outside rawPart so that a part that was not cached outlasts the call while raw
            // refers to it.
            FieldPart scratch;
            const FieldPart& raw = rawPart(layer, request, volume, mask, stack, resources, scratch, stop);
            FieldPart shown = raw.display(request, layer.isAtlas(), stop);
            // A layer whose displayed part is empty is left out without a failure text.
            if (shown.hasTriangles()) snapshot.parts.emplace(layer, std::move(shown));
        } catch (const Cancelled&) {
            // Must come before the general catch, or a cancelled render would go on and list the
            // cancellation as a layer's failure.
            throw;
        } catch (...) {
            snapshot.failures.push_back(failureLabel(layer, mask) + " · " +
                                        fieldFailureDescription(std::current_exception()));
        }
    }
    if (request.slice) snapshot.image = fieldSection(request, volume, window, stop);
    return snapshot;
}

}  // namespace varnholt
