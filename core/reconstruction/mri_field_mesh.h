#pragma once
// A triangle surface of the 3D field: the iso-surface or smoothed label surface cut out
// of a volume inside a sphere, the exact voxel-face surface of one label, or a lofted
// contour tube. Positions are patient coordinates in millimetres, stored in single
// precision; every three indices are one triangle. An empty mesh is a valid result.
#include <cstddef>
#include <cstdint>
#include <set>
#include <stop_token>
#include <vector>

namespace varnholt {

struct DICOMVector;
struct DICOMVolume;
struct MRISegmentation;

/// A point or direction of a mesh, in single precision.
struct MeshVector {
    float x = 0, y = 0, z = 0;

    friend bool operator==(const MeshVector&, const MeshVector&) = default;
};

struct MRIFieldMesh {
    std::vector<MeshVector> vertices;    // patient positions, mm
    std::vector<MeshVector> normals;     // one unit (or zero) normal per vertex
    std::vector<std::uint32_t> indices;  // three per triangle, into vertices

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return vertices.empty() && normals.empty() && indices.empty(); }

    /// The iso-surface of the volume's values at isoLevel inside the sphere of radius mm
    /// round crosshair, sampled with resolution cells across the sphere and at most
    /// maxTriangles triangles (the grid is coarsened until it fits). Throws DICOMError
    /// or Cancelled. Defined in field_surface.cpp.
    static MRIFieldMesh build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius, double isoLevel,
                              int resolution, int maxTriangles, std::stop_token stop = {});
    /// The smoothed boundary of the selected labels of a mask aligned voxel for voxel with
    /// the volume, inside the same sphere. Throws DICOMError or Cancelled.
    static MRIFieldMesh build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius,
                              const std::vector<std::uint8_t>& mask, const std::set<std::uint8_t>& labels,
                              int resolution, int maxTriangles, std::stop_token stop = {});
    /// The same surface of one label of a segmentation, whose statistics give the label's
    /// voxel box (the mask is searched for it only where they hold none). Throws
    /// DICOMError (also without a mask) or Cancelled.
    static MRIFieldMesh build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius,
                              const MRISegmentation& segmentation, std::uint8_t label, int resolution, int maxTriangles,
                              std::stop_token stop = {});
    /// The exact staircase of one label over the whole volume: one flat quad per voxel face
    /// between the label and an observed neighbour, faces merged along rows. Throws
    /// DICOMError or Cancelled. Defined in voxel_face_surface.cpp.
    static MRIFieldMesh nativeMask(const DICOMVolume& volume, const std::vector<std::uint8_t>& mask, std::uint8_t label,
                                   int maxTriangles, std::stop_token stop = {});

    friend bool operator==(const MRIFieldMesh&, const MRIFieldMesh&) = default;
};

}  // namespace varnholt
