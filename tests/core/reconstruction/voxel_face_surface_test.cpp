// The voxel-face surface of one label: request checks, the six faces of a single voxel
// in their order, faces only between observed voxels and never on the volume's outer
// boundary, runs merged along a row, the triangle budget, left-handed volumes and
// cancellation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "field_volumes.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/mri_field_mesh.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

// The refusal tests compare these texts in full with what the exception carries, so a reworded
// message in the library has to be changed here too.
constexpr const char* kArgumentsInvalid = "Проверьте размер маски, метку и лимит поверхности.";
constexpr const char* kTooManyTriangles =
    "Превышен лимит сетки. Проверьте маску по срезам или выберите меньшую область в редакторе масок.";
constexpr const char* kNoBoundary = "Внутри серии нет наблюдаемой границы метки.";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Must be neither 0, which the request check refuses as a label, nor 9, which fills the rest of
// the mask.
constexpr uint8_t kLabel = 5;

struct Voxel {
    int x, y, z;
};

/// A 5 × 5 × 5 volume of 1 mm voxels (values 1, or NaN where given) and its mask with
/// kLabel at the given voxels (and 9 everywhere else).
struct LabelCase {
    DICOMVolume volume;
    std::vector<uint8_t> mask;
};

// The two lists act independently: missing changes the values alone and labelled the mask alone,
// so one voxel can carry the label and still have no observed value. n is the edge length in
// voxels.
LabelCase labelCase(const std::vector<Voxel>& labelled, const std::vector<Voxel>& missing = {},
                    const FieldAxes& axes = {}, int n = 5) {
    const auto in = [](const std::vector<Voxel>& list, int x, int y, int z) {
        for (const Voxel& v : list)
            if (v.x == x && v.y == y && v.z == z) return true;
        return false;
    };
    LabelCase c{fieldVolume(
                    n, n, n, [&](int x, int y, int z) { return in(missing, x, y, z) ? kNaN : 1.0f; }, axes),
                {}};
    // x runs fastest, then y, then z, so voxel (x, y, z) lands at x + n * (y + n * z): (1, 2, 3)
    // with n = 5 is entry 86. Another nesting would put the label at the wrong place in the
    // volume.
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) c.mask.push_back(in(labelled, x, y, z) ? kLabel : 9);
    return c;
}

// Returns the message of the DICOMError the call throws, or an empty string when it returns
// normally, which is how a table row states that a request is accepted. An exception of another
// type passes through and fails the test.
std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

DICOMVector point(MeshVector v) { return {v.x, v.y, v.z}; }

/// The centre of quad q (its four own vertices).
DICOMVector quadCenter(const MRIFieldMesh& mesh, size_t q) {
    // Works because quads share no vertices: quad 2, for example, owns vertices 8 to 11. Were
    // corners shared between faces, these four would no longer belong to one quad.
    DICOMVector sum;
    for (size_t i = 0; i < 4; ++i) sum = sum + point(mesh.vertices[4 * q + i]);
    return sum / 4;
}

}  // namespace

TEST(VoxelFaceSurfaceTest, RequestsOutsideTheLimitsAreRefused) {
    const LabelCase c = labelCase({{2, 2, 2}});
    // 124 bytes for 125 voxels.
    const std::vector<uint8_t> shorter(c.mask.begin(), c.mask.end() - 1);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* mask;
        uint8_t label;
        int limit;
        const char* message;
    };
    // Both ends of the limit's range are tried. A limit of 2 passes the argument check but is
    // still too small for the 12 triangles of a single voxel, so it fails with the other message.
    const Case cases[] = {
        {"mask one voxel short", &shorter, kLabel, 100, kArgumentsInvalid},
        {"label 0", &c.mask, 0, 100, kArgumentsInvalid},
        {"limit 1", &c.mask, kLabel, 1, kArgumentsInvalid},
        {"limit 200001", &c.mask, kLabel, 200001, kArgumentsInvalid},
        {"limit 200000", &c.mask, kLabel, 200000, ""},
        {"limit 2", &c.mask, kLabel, 2, kTooManyTriangles},
    };
    for (const Case& t : cases)
        EXPECT_EQ(failure([&] { (void)MRIFieldMesh::nativeMask(c.volume, *t.mask, t.label, t.limit); }), t.message)
            << t.name;
}

TEST(VoxelFaceSurfaceTest, ASingleVoxelGivesSixQuadsInAxisOrder) {
    const LabelCase c = labelCase({{1, 2, 3}});
    // Six quads of two triangles need exactly 12, so a budget that is just met is accepted; the
    // call with 11 at the end of the test is refused.
    const MRIFieldMesh mesh = MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 12);
    ASSERT_EQ(mesh.triangleCount(), 12u);
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.normals.size(), 24u);
    // The order matters, since quad q is compared with entry q: the negative side comes before the
    // positive one, with x first, then y, then z.
    const MeshVector directions[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (uint32_t q = 0; q < 6; ++q) {
        const uint32_t f = 4 * q;
        // Both triangles start at the quad's first corner and share the diagonal to its third;
        // quad 1 gives 4, 5, 6 and 4, 6, 7.
        EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin() + 6 * q, mesh.indices.begin() + 6 * q + 6),
                  (std::vector<uint32_t>{f, f + 1, f + 2, f, f + 2, f + 3}))
            << q;
        const DICOMVector n = point(directions[q]);
        for (uint32_t v = f; v < f + 4; ++v) {
            EXPECT_EQ(mesh.normals[v], directions[q]) << q;
            // Every corner lies on the face plane, half a voxel from the centre, and
            // half a voxel from the centre along both other axes.
            const DICOMVector d = point(mesh.vertices[v]) - DICOMVector{1, 2, 3};
            // For the −x face, the corner (0.5, 1.5, 2.5) gives d = (−0.5, −0.5, −0.5), whose
            // product with (−1, 0, 0) is 0.5.
            EXPECT_DOUBLE_EQ(d.dot(n), 0.5) << q;
            EXPECT_DOUBLE_EQ(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1.5) << q;
        }
        // Counter-clockwise seen from where the normal points.
        const DICOMVector p0 = point(mesh.vertices[f]);
        EXPECT_GT((point(mesh.vertices[f + 1]) - p0).cross(point(mesh.vertices[f + 2]) - p0).dot(n), 0) << q;
    }
    EXPECT_EQ(failure([&] { (void)MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 11); }), kTooManyTriangles);
}

TEST(VoxelFaceSurfaceTest, FacesOnlyBetweenObservedVoxelsInsideTheVolume) {
    struct Case {
        const char* name;
        std::vector<Voxel> labelled;
        std::vector<Voxel> missing;
        size_t quads;  // 0: no boundary at all
        int size = 5;  // voxels along each axis
    };
    std::vector<Voxel> everything;
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) everything.push_back({x, y, z});
    // A side on the volume's edge or next to a NaN voxel yields no quad: column 0 loses one of
    // six, the corner voxel three. A row that spans the volume loses both ends and keeps its four
    // merged sides, while two separated voxels keep 2 × 6 = 12.
    const Case cases[] = {
        {"voxel in column 0", {{0, 2, 2}}, {}, 5},
        {"voxel in a corner of the volume", {{4, 4, 4}}, {}, 3},
        {"neighbour with a NaN value", {{2, 2, 2}}, {{3, 2, 2}}, 5},
        {"label voxel with a NaN value", {{2, 2, 2}}, {{2, 2, 2}}, 0},
        {"label absent", {}, {}, 0},
        {"label fills the volume", everything, {}, 0},
        {"five voxels along a row", {{0, 2, 2}, {1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}}, {}, 4},
        {"five voxels along a row inside a wider volume",
         {{1, 3, 3}, {2, 3, 3}, {3, 3, 3}, {4, 3, 3}, {5, 3, 3}},
         {},
         6,
         7},
        {"a gap splits the runs", {{1, 2, 2}, {3, 2, 2}}, {}, 12},
    };
    for (const Case& t : cases) {
        const LabelCase c = labelCase(t.labelled, t.missing, {}, t.size);
        // A label without any face is reported as an error, not returned as an empty mesh.
        if (t.quads == 0) {
            EXPECT_EQ(failure([&] { (void)MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 200000); }), kNoBoundary)
                << t.name;
            continue;
        }
        const MRIFieldMesh mesh = MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 200000);
        EXPECT_EQ(mesh.triangleCount(), 2 * t.quads) << t.name;
        EXPECT_EQ(mesh.vertices.size(), 4 * t.quads) << t.name;
    }
}

TEST(VoxelFaceSurfaceTest, RunsAlongARowBecomeOneQuadPerSide) {
    const LabelCase c = labelCase({{1, 3, 3}, {2, 3, 3}, {3, 3, 3}, {4, 3, 3}, {5, 3, 3}}, {}, {}, 7);
    // The limit also proves the merging: two ends and four merged sides make 12 triangles, while
    // one quad per voxel side would make 2 + 4 × 5 = 22 quads, or 44 triangles.
    const MRIFieldMesh mesh = MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 12);
    ASSERT_EQ(mesh.triangleCount(), 12u);
    // −x, +x, then the four merged sides, each spanning columns 0.5 … 5.5.
    EXPECT_DOUBLE_EQ(quadCenter(mesh, 0).x, 0.5);
    EXPECT_DOUBLE_EQ(quadCenter(mesh, 1).x, 5.5);
    // A centre at 3 would also fit a quad over voxel 3 alone, so the lowest and highest x are
    // checked as well.
    for (size_t q = 2; q < 6; ++q) {
        EXPECT_DOUBLE_EQ(quadCenter(mesh, q).x, 3) << q;
        float low = 100, high = -100;
        for (size_t v = 4 * q; v < 4 * q + 4; ++v) {
            low = std::min(low, mesh.vertices[v].x);
            high = std::max(high, mesh.vertices[v].x);
        }
        EXPECT_EQ(low, 0.5f) << q;
        EXPECT_EQ(high, 5.5f) << q;
    }
}

TEST(VoxelFaceSurfaceTest, QuadsFaceAwayFromTheLabelInEveryFrame) {
    struct Case {
        const char* name;
        FieldAxes axes;
    };
    // A left-handed frame mirrors the grid, which turns the corner order round unless the winding
    // is adapted. In the tilted frame the slice step also leans towards the row step (their
    // product is 0.18), so a face normal is not simply a grid step.
    const Case cases[] = {
        {"right-handed", {}},
        {"slices reversed (left-handed)", {{0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {"rows reversed, anisotropic (left-handed)", {{0, 0, 0}, {0.7, 0, 0}, {0, -0.7, 0}, {0, 0, 2.5}}},
        {"tilted", {{10, -20, 30}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0.3, 1.2}}},
    };
    for (const Case& t : cases) {
        const LabelCase c = labelCase({{2, 2, 2}, {3, 2, 2}, {2, 3, 2}}, {}, t.axes);
        const MRIFieldMesh mesh = MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 200000);
        // Without this an empty mesh would pass, as the loop over its quads would check nothing.
        ASSERT_GT(mesh.triangleCount(), 0u) << t.name;
        // The point must lie behind every face plane of the L, not merely inside the label. The +x
        // face of voxel (2, 3, 2) is at column 2.5, just beyond 2.3; a point at column 2.6, still
        // within voxel (3, 2, 2), would fail the last check.
        const DICOMVector inside = voxelPoint(c.volume, 2.3, 2.3, 2);  // inside the L-shaped label
        for (size_t q = 0; q < mesh.vertices.size() / 4; ++q) {
            const DICOMVector n = point(mesh.normals[4 * q]);
            EXPECT_NEAR(n.length(), 1, 1e-6) << t.name;
            // Flat: the four normals are one; the face looks away from the label voxels
            // it bounds, and its corners run counter-clockwise seen from outside.
            for (size_t v = 4 * q; v < 4 * q + 4; ++v) EXPECT_EQ(mesh.normals[v], mesh.normals[4 * q]) << t.name;
            const DICOMVector center = quadCenter(mesh, q);
            const DICOMVector p0 = point(mesh.vertices[4 * q]);
            const DICOMVector winding =
                (point(mesh.vertices[4 * q + 1]) - p0).cross(point(mesh.vertices[4 * q + 2]) - p0);
            EXPECT_GT(winding.dot(n), 0) << t.name << " quad " << q;
            EXPECT_GT(n.dot(center - inside), 0) << t.name << " quad " << q;
        }
    }
}

TEST(VoxelFaceSurfaceTest, AStopRequestEndsTheScanWithCancelled) {
    const LabelCase c = labelCase({{2, 2, 2}});
    std::stop_source stop;
    // Stopped before the call, so the outcome does not depend on timing. The request itself is
    // valid and 100 triangles are enough, which leaves the stop as the reason for the exception.
    stop.request_stop();
    EXPECT_THROW((void)MRIFieldMesh::nativeMask(c.volume, c.mask, kLabel, 100, stop.get_token()), Cancelled);
}

}  // namespace varnholt
