/*
 * Checks a set of contours, orders them by slice and joins neighbours into one triangle tube. Each
 * finding becomes a ring in a common (u, v) frame, and the sorted rings must occupy consecutive
 * slices. Vertices are written ring after ring, then bands index into them, and the normals are
 * computed last because they need both. A failed check throws, so no partial stack is returned.
 */
#include "reconstruction/mri_contour_stack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dicom/dicom_error.h"
#include "dicom/dicom_text_decoding.h"
#include "reconstruction/contour_stack_messages.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/stack_ring.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr size_t kMinimumContours = 2;
// Limits how far a vertex may move in voxel space when it is rounded to float.
constexpr double kSinglePrecisionSlack = 0.01;  // voxels

DICOMVector widened(MeshVector v) { return {v.x, v.y, v.z}; }

/// Area-weighted vertex normals of the tube, from the single-precision positions.
std::vector<MeshVector> vertexNormals(const MRIFieldMesh& mesh) {
    std::vector<DICOMVector> sums(mesh.vertices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const DICOMVector pa = widened(mesh.vertices[a]);
        const DICOMVector face = (widened(mesh.vertices[b]) - pa).cross(widened(mesh.vertices[c]) - pa);
        // A triangle of zero area has no direction; the negated test also catches NaN.
        if (!(face.dot(face) > 0)) throw DICOMError(kStackFoldMessage);
        // The cross product is twice the triangle's area long, so adding it unnormalised gives
        // larger faces more weight.
        sums[a] = sums[a] + face;
        sums[b] = sums[b] + face;
        sums[c] = sums[c] + face;
    }
    std::vector<MeshVector> normals;
    normals.reserve(sums.size());
    for (DICOMVector sum : sums) {
        const double length = sum.length();
        // Faces pointing opposite ways can cancel at a vertex, leaving no normal to normalise.
        if (length == 0 || !std::isfinite(length)) throw DICOMError(kStackFoldMessage);
        const DICOMVector n = sum / length;
        normals.push_back(meshVector(n));
    }
    return normals;
}

}  // namespace

MRIContourStack MRIContourStack::build(const DICOMVolume& volume, const std::string& seriesID,
                                       const std::vector<MRIFinding>& contours, std::stop_token stop) {
    if (contours.size() < kMinimumContours)
        throw DICOMError("Выберите контуры одного очага минимум на двух соседних исходных срезах МРТ.");
    // A blank series is refused even when the findings carry the same blank ID.
    if (trimWhitespace(seriesID).empty() ||
        std::any_of(contours.begin(), contours.end(), [&](const MRIFinding& f) { return f.seriesID != seriesID; }))
        throw DICOMError("Все контуры должны принадлежать выбранной серии МРТ.");

    // The slice frame shared by every ring: u × v points towards increasing slice index,
    // so counter-clockwise in (u, v) means the same on every slice.
    const DICOMVector n = volume.xStep.cross(volume.yStep).unit();
    // The part of zStep along the normal is the distance between planes, even when the slices are
    // sheared.
    const double signedDistance = n.dot(volume.zStep);
    if (signedDistance == 0 || !std::isfinite(signedDistance))
        throw DICOMError("Не удалось определить расстояние между плоскостями МРТ.");
    const DICOMVector u = volume.xStep.unit();
    // With x and y steps along their axes and zStep = (0, 0, -5), n is (0, 0, 1) and the distance
    // -5, so v flips to (0, -1, 0) and u × v follows zStep.
    const DICOMVector v = n.cross(u).unit() * (signedDistance >= 0 ? 1 : -1);
    const double distance = std::abs(signedDistance);

    std::vector<StackRing> rings;
    rings.reserve(contours.size());
    for (const MRIFinding& finding : contours) rings.push_back(StackRing::make(finding, volume, u, v));
    std::stable_sort(rings.begin(), rings.end(),
                     [](const StackRing& a, const StackRing& b) { return a.frame < b.frame; });
    // Sorting has put equal frames side by side, so comparing neighbours finds both duplicates and
    // gaps. Frames are zero-based and messages one-based: after frame 4, frame 7 reports slice 6,
    // the first one absent.
    for (size_t i = 1; i < rings.size(); ++i) {
        const int previous = rings[i - 1].frame;
        if (rings[i].frame == previous)
            throw DICOMError("На срезе " + std::to_string(previous + 1) +
                             " выбрано несколько контуров. Оставьте один контур очага.");
        if (rings[i].frame != previous + 1)
            throw DICOMError("Пропущен исходный срез " + std::to_string(previous + 2) +
                             ". Добавьте контур или выберите непрерывный ряд срезов.");
    }

    MRIContourStack stack;
    DICOMVector centers;
    for (const StackRing& ring : rings) {
        stack.contours.push_back(ring.finding);
        centers = centers + ring.finding.center;
    }
    // Each contour counts equally, whatever its area. The centre must be final before the radius
    // is measured below.
    stack.center = centers / static_cast<double>(rings.size());

    for (const StackRing& ring : rings)
        for (DICOMVector p : ring.finding.points) {
            const MeshVector single = meshVector(p);
            const DICOMVector narrowed = widened(single);
            // Far from the origin, float spacing grows, and rounding could visibly shift the
            // outline; the negated comparison refuses NaN too.
            if (!((volume.voxel(narrowed) - volume.voxel(p)).length() < kSinglePrecisionSlack))
                throw DICOMError("Точности координат недостаточно для отображения исходной разметки МРТ.");
            stack.mesh.vertices.push_back(single);
            stack.radiusMM =
                std::max({stack.radiusMM, (p - stack.center).length(), (narrowed - stack.center).length()});
        }

    // Counts the vertices of the rings before ring i. Rings of 5, 7 and 6 points give two bands,
    // with offsets 0 and 5; this relies on each ring having as many points as its finding.
    size_t offset = 0;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        throwIfStopped(stop);
        rings[i].bridge(rings[i + 1], offset, stack.mesh.indices);
        offset += rings[i].points.size();
    }

    stack.mesh.normals = vertexNormals(stack.mesh);
    // Four contours 5 mm apart span 15 mm, since there is one gap fewer than contours.
    stack.spanMM = distance * static_cast<double>(rings.size() - 1);
    stack.maxGapMM = distance;
    return stack;
}

}  // namespace varnholt
