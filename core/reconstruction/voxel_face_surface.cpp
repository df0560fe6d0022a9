// MRIFieldMesh::nativeMask: the staircase surface of one mask label exactly as it was
// drawn. Every face between a label voxel and an observed (finite) voxel of another label
// becomes a flat quad halfway between the two voxel centres, with four vertices and a
// flat normal of its own; faces across rows and slices are merged into runs along the
// row. The outer boundary of the volume has no faces.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dicom/dicom_error.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/mri_field_mesh.h"
#include "support/cancelled.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr int kFewestTriangles = 2;
constexpr int kMostTriangles = 200000;
constexpr size_t kSearchChunk = 0x100000;  // mask bytes searched between stop checks
constexpr double kLargestFloat = 3.4028234663852886e38;

const char* const kArgumentsInvalid = "Проверьте размер маски, метку и лимит поверхности.";
const char* const kTooManyTriangles =
    "Превышен лимит сетки. Проверьте маску по срезам или выберите меньшую область в редакторе масок.";
const char* const kImprecise = "Недостаточная точность координат для этой сетки.";
const char* const kNoBoundary = "Внутри серии нет наблюдаемой границы метки.";

// Collects the quads into one mesh and enforces the triangle limit and the numeric checks for each
// of them, so the scanning code below does not have to.
class FaceWriter {
public:
    explicit FaceWriter(int maxTriangles) : maxTriangles_(static_cast<size_t>(maxTriangles)) {}

    /// One quad round center with full edge vectors a and b, facing n.
    void quad(const DICOMVector& center, const DICOMVector& a, const DICOMVector& b, const DICOMVector& n) {
        // Tested before anything is added, so the limit is never passed: with a limit of 2 the
        // first quad fits and the second throws.
        if (mesh_.indices.size() / 3 + 2 > maxTriangles_) throw DICOMError(kTooManyTriangles);
        // Flips b when a × b points away from n, so that the corners p0 to p3 turn the same way as
        // seen from the n side. Callers can therefore pass the edges in either order, and volumes
        // with mirrored axes come out right as well.
        const double side = a.cross(b).dot(n) > 0 ? 0.5 : -0.5;
        const DICOMVector h1 = a / 2;
        const DICOMVector h2 = b * side;
        const MeshVector p0 = meshVector(center - h1 - h2);
        const MeshVector p1 = meshVector(center + h1 - h2);
        const MeshVector p2 = meshVector(center + h1 + h2);
        const MeshVector p3 = meshVector(center - h1 + h2);
        const MeshVector u = meshVector(h1.cross(h2).unit());
        // Both triangles are measured again from the converted corners, since rounding can flatten
        // a small quad that lies far from the origin. The sum of lengths bounds the distance of
        // every corner. The negated comparisons also refuse values that are not numbers.
        if (!(dot(cross(p1 - p0, p2 - p0), u) > 0) || !(dot(cross(p2 - p0, p3 - p0), u) > 0) ||
            !(center.length() + h1.length() + h2.length() < kLargestFloat))
            throw DICOMError(kImprecise);
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        mesh_.vertices.insert(mesh_.vertices.end(), {p0, p1, p2, p3});
        mesh_.normals.insert(mesh_.normals.end(), {u, u, u, u});
        mesh_.indices.insert(mesh_.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    MRIFieldMesh take() { return std::move(mesh_); }

private:
    size_t maxTriangles_;
    MRIFieldMesh mesh_;
};

}  // namespace

MRIFieldMesh MRIFieldMesh::nativeMask(const DICOMVolume& volume, const std::vector<std::uint8_t>& mask,
                                      std::uint8_t label, int maxTriangles, std::stop_token stop) {
    // A volume without values counts as zero voxels; with an empty mask it passes the size check,
    // skips the scan and ends in kNoBoundary.
    const size_t voxels = volume.values ? volume.values->size() : 0;
    if (mask.size() != voxels || label == 0 || maxTriangles < kFewestTriangles || maxTriangles > kMostTriangles)
        throw DICOMError(kArgumentsInvalid);

    const auto [nx, ny, nz] = volume.dimensions;
    const std::ptrdiff_t rowStride = nx, sliceStride = std::ptrdiff_t{nx} * ny;
    const float* values = voxels ? volume.values->data() : nullptr;
    const std::uint8_t* labels = mask.data();
    const auto observed = [&](std::ptrdiff_t p) { return std::isfinite(values[p]); };
    const auto labelVoxel = [&](std::ptrdiff_t p) { return labels[p] == label && observed(p); };
    // A neighbour without data is no boundary, so the surface stays open there.
    const auto boundary = [&](std::ptrdiff_t p) { return labels[p] != label && observed(p); };
    FaceWriter writer(maxTriangles);

    // One row that holds the label, between its first and last label column.
    const auto row = [&](std::ptrdiff_t rowStart, int j, int k, int c0, int c1) {
        const DICOMVector base = volume.origin + volume.yStep * j + volume.zStep * k;
        for (int c = c0; c <= c1; ++c) {
            const std::ptrdiff_t p = rowStart + c;
            if (!labelVoxel(p)) continue;
            // The column test comes first because p - 1 of column 0 is the last voxel of the
            // previous row; with 4 columns, voxel 8 would otherwise be compared with voxel 7.
            if (c > 0 && boundary(p - 1))
                writer.quad(base + volume.xStep * (c - 0.5), volume.yStep, volume.zStep, volume.xStep * -1);
            if (c + 1 < nx && boundary(p + 1))
                writer.quad(base + volume.xStep * (c + 0.5), volume.yStep, volume.zStep, volume.xStep);
        }
        struct Direction {
            bool present;
            std::ptrdiff_t offset;
            DICOMVector step;  // towards the neighbour
            DICOMVector across;
        };
        // The presence flags keep p + offset inside the volume and must be tested before any
        // neighbour is read. Without them a step across the last row would land in the next slice.
        const Direction directions[] = {
            {j > 0, -rowStride, volume.yStep * -1, volume.zStep},
            {j + 1 < ny, rowStride, volume.yStep, volume.zStep},
            {k > 0, -sliceStride, volume.zStep * -1, volume.yStep},
            {k + 1 < nz, sliceStride, volume.zStep, volume.yStep},
        };
        for (const Direction& direction : directions) {
            if (!direction.present) continue;
            // Half a step from the row's voxel centres, which is midway to the neighbours'
            // centres.
            const DICOMVector face = base + direction.step / 2;
            int c = c0;
            while (c <= c1) {
                const auto faces = [&](int column) {
                    const std::ptrdiff_t p = rowStart + column;
                    return labelVoxel(p) && boundary(p + direction.offset);
                };
                // A run breaks where the label stops and also where the neighbour has the same
                // label or no data, so one row can give several quads per direction.
                if (!faces(c)) {
                    ++c;
                    continue;
                }
                const int s = c;
                while (c <= c1 && faces(c)) ++c;
                const int e = c;
                // For columns 2, 3 and 4, s is 2 and e is 5: the centre is column 3 and the width
                // 3 steps, so the quad spans 1.5 to 4.5. Dividing by 2.0 keeps the half column
                // that a run of even length needs.
                writer.quad(face + volume.xStep * ((s + e - 1) / 2.0), volume.xStep * (e - s), direction.across,
                            direction.step);
            }
        }
    };

    const size_t total = voxels;
    size_t position = 0;
    while (position < total) {
        throwIfStopped(stop);
        const size_t end = std::min(total, position + kSearchChunk);
        // Searches raw label bytes, which skips unlabelled stretches quickly. A hit may still be a
        // voxel without data; row sorts that out.
        const void* found = std::memchr(labels + position, label, end - position);
        if (!found) {
            position = end;
            continue;
        }
        const auto p = static_cast<size_t>(static_cast<const std::uint8_t*>(found) - labels);
        // Rows are numbered through all slices. With 4 columns and 3 rows, voxel 30 is in row 7
        // and column 2, which is j = 1 and k = 2.
        const size_t r = p / static_cast<size_t>(nx);
        const size_t rowStart = r * static_cast<size_t>(nx);
        // This is the row's first label column even if the previous chunk ended inside the row,
        // because that part was searched without a hit. The backward scan for c1 stops at c0 at
        // the latest.
        const int c0 = static_cast<int>(p - rowStart);
        int c1 = nx - 1;
        while (labels[rowStart + static_cast<size_t>(c1)] != label) --c1;
        row(static_cast<std::ptrdiff_t>(rowStart), static_cast<int>(r % static_cast<size_t>(ny)),
            static_cast<int>(r / static_cast<size_t>(ny)), c0, c1);
        // row has handled the whole row, so the search resumes at the next one; resuming at p + 1
        // would write the same faces again.
        position = rowStart + static_cast<size_t>(nx);
    }
    MRIFieldMesh mesh = writer.take();
    if (mesh.indices.empty()) throw DICOMError(kNoBoundary);
    return mesh;
}

}  // namespace varnholt
