#pragma once
// The atlas catalogue, "bodyparts3d.json": the meshes of the vertex file with where their
// blocks lie, the anatomical concepts that link them to TA2 terms, and the texts on the
// source and its rights. Decoding is strict: a required key missing, null or of another
// JSON type fails the whole file; an optional key may be missing or null; integers must be
// JSON integers that fit 64 signed bits; other keys are ignored. Values are not range-checked
// here (the mesh reader checks offsets and counts).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/anatomy_label.h"
#include "atlas/anatomy_terminology.h"
#include "atlas/atlas_point.h"

namespace varnholt {

/// How many concepts and meshes of the catalogue were linked to TA2 (for display).
struct AnatomyCoverage {
    std::string version;
    std::string sha256;
    std::int64_t conceptsLinked = 0;
    std::int64_t meshesLinked = 0;
    std::int64_t meshesLinkedWithSide = 0;
    std::int64_t distinctPrimaryTerms = 0;
    std::map<std::string, std::int64_t> primaryMethods;

    friend bool operator==(const AnatomyCoverage&, const AnatomyCoverage&) = default;
};

struct AnatomyConcept {
    std::string id;  ///< "FMA7163"
    std::string english;
    std::string latin;
    std::string russian;
    std::string terminologyMapping;
    std::vector<std::string> meshIDs;
    std::optional<std::string> taID;    ///< the primary TA2 term; none: not linked
    std::optional<std::string> sideID;  ///< "TA2:7" right, "TA2:8" left
    std::optional<std::string> qualifier;
    std::optional<std::string> contextID;
    std::optional<std::string> digitID;
    std::optional<std::string> matchedEnglish;
    std::optional<std::string> sourceField;

    friend bool operator==(const AnatomyConcept&, const AnatomyConcept&) = default;
};

struct AnatomyMesh {
    std::string id;  ///< "FJ3168"
    std::string conceptID;
    std::string english;
    std::string latin;
    std::string russian;  ///< may be empty
    std::string sourceSHA256;
    std::vector<std::string> conceptIDs;
    std::int64_t vertexOffset = 0;  ///< bytes from the start of the vertex file
    std::int64_t indexOffset = 0;
    std::int64_t vertexCount = 0;  ///< 12 bytes each
    std::int64_t indexCount = 0;   ///< 4 bytes each, three per triangle
    std::array<AtlasPoint, 2> bounds{};  ///< minimum and maximum corner, mm
    bool lumbosacral = false;

    /// `russian`, or `english` when that is empty.
    const std::string& title() const { return russian.empty() ? english : russian; }
    /// The middle of `bounds`, mm.
    AtlasPoint center() const;

    friend bool operator==(const AnatomyMesh&, const AnatomyMesh&) = default;
};

struct AnatomyAtlas {
    std::string schema;
    std::string version;
    std::string attribution;
    std::string license;
    std::string licenseNotice;
    std::string source;
    std::string coordinateSystem;
    std::string archiveSHA256;
    std::string binarySHA256;
    std::vector<AnatomyMesh> meshes;  ///< in catalogue order
    std::vector<AnatomyConcept> concepts;
    std::vector<std::string> limitations;
    std::optional<AnatomyCoverage> terminology;

    /// Throws AtlasDataError. `bounds` must hold exactly two arrays of three numbers.
    static AnatomyAtlas decode(std::string_view json);

    /// The first mesh in catalogue order with this id; null when there is none.
    const AnatomyMesh* mesh(std::string_view id) const;

    /// The label of every mesh whose concept the catalogue holds, by mesh id (a later mesh
    /// of a repeated id replaces the earlier one's label; of repeated concept or term ids
    /// the first counts).
    std::map<std::string, AnatomyLabel> labels(const AnatomyTerminology& terminology) const;

    friend bool operator==(const AnatomyAtlas&, const AnatomyAtlas&) = default;
};

}  // namespace varnholt
