#pragma once
// Small atlas bundles for tests: the catalogue and terminology as JSON a test may still
// break key by key, the vertex file built mesh by mesh, written as "bodyparts3d.json",
// "bodyparts3d.bin" and "anatomy-ta2.json" into a folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "atlas/atlas_point.h"

namespace varnholt {

struct TestAtlas {
    nlohmann::json catalogue;    ///< every required key, "meshes" and "concepts" empty at first
    nlohmann::json terminology;  ///< every required key, "items" empty at first
    std::string vertexFile;      ///< starts with one byte of padding, so blocks lie at odd offsets

    TestAtlas();

    /// Appends the mesh's vertex and index blocks to the vertex file and its record (bounds
    /// from the positions) to the catalogue; returns the record for further edits.
    nlohmann::json& addMesh(const std::string& id, const std::string& conceptID,
                            const std::vector<AtlasPoint>& positions, const std::vector<std::uint32_t>& indices,
                            bool lumbosacral = true);
    /// A concept with every required key; `taID` and `sideID` only when not empty.
    nlohmann::json& addConcept(const std::string& id, const std::string& mapping, const std::string& taID = {},
                               const std::string& sideID = {});
    nlohmann::json& addTerm(const std::string& id, const std::string& latin, const std::string& english);

    /// Writes the three files into `folder` (which must exist).
    void write(const std::filesystem::path& folder) const;
};

/// A closed box between two corners: 8 welded vertices, 12 outward-facing triangles.
void addBoxMesh(TestAtlas& atlas, const std::string& id, const std::string& conceptID, AtlasPoint minimum,
                AtlasPoint maximum, bool lumbosacral = true);

/// The five meshes of the L5–S1 segment as boxes (FJ3165, FJ3168, FJ3216, FJ3217, FJ3393 in
/// that order, the disc FJ3217 centred on (0, 0, 1000)), the L3–L4 disc FJ3215 and a lung lobe
/// FJ1001 outside the lumbar part, each with a linked concept and term.
TestAtlas smallTestAtlas();

}  // namespace varnholt
