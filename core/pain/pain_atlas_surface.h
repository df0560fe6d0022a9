#pragma once
// The fixed names of the body surface the pain records refer to, and of the context
// layers they may anchor points on instead (exact, case-sensitive).
#include <cstdint>
#include <string_view>

namespace varnholt {

inline constexpr std::string_view kPainSurfaceMeshID = "FJ2810";
inline constexpr std::string_view kPainSurfaceConceptID = "FMA7163";
inline constexpr std::int64_t kPainSurfaceVertexCount = 102'467;
inline constexpr std::int64_t kPainSurfaceIndexCount = 610'146;  ///< 203 382 triangles

/// The structure a record's drawing was made on, and the prefix of its model family.
inline constexpr std::string_view kPainSurfaceStructureID = "ob.bp3d4.FMA7163";
inline constexpr std::string_view kPainModelFamilyPrefix = "ob.bp3d4.FMA";
inline constexpr std::string_view kPainCoordinateSpace = "bodyparts3d-source-xyz";
inline constexpr std::string_view kPainSurfaceModelVersion = "4.0-partof-obj99";
/// A context layer's mesh id is this + the system name; its model version is the other
/// prefix + the first 16 characters of its digest.
inline constexpr std::string_view kPainContextMeshPrefix = "ombrisk.context.";
inline constexpr std::string_view kPainContextVersionPrefix = "context-";

}  // namespace varnholt
