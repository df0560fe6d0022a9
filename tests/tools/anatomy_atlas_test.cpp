// The anatomy atlas the build writes into the resource bundle: the same bytes on every
// run, the body surface's counts and digests in the generated header taken from the
// written files, and the atlas's contents as the program's rules need them (checked from
// the files alone by atlas_check.py).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "anatomy_atlas_constants.h"
#include "support/file_bytes.h"
#include "support/sha256.h"
#include "support/test_folder.h"
#include "tools/tool_run.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

const fs::path kBundle = fs::path(VARNHOLT_BUNDLE_DIR);
const fs::path kGenerator = fs::path(VARNHOLT_TOOLS_DIR) / "atlas" / "make_atlas.py";
const fs::path kHeader = fs::path(VARNHOLT_ANATOMY_ATLAS_HEADER);
// The generated header is not listed because it is compared with kHeader rather than with a file
// in kBundle.
constexpr const char* kFiles[] = {"bodyparts3d.json", "bodyparts3d.bin", "anatomy-ta2.json"};

TEST(AnatomyAtlasFiles, GeneratorWritesTheSameBytesOnEveryRun) {
    const TestFolder folder("anatomy-atlas-runs");
    for (const char* pass : {"first", "second"}) {
        // Each pass writes to a folder of its own, so the second cannot pick up or overwrite what
        // the first one left.
        const ToolRun generated = run({"/usr/bin/python3", kGenerator.string(), "--bundle", (folder / pass).string(),
                                       "--header", (folder / pass / "anatomy_atlas_constants.h").string()},
                                      folder);
        ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
    }
    for (const char* name : {"bodyparts3d.json", "bodyparts3d.bin", "anatomy-ta2.json", "anatomy_atlas_constants.h"}) {
        SCOPED_TRACE(name);
        const std::string first = readBytes(folder / "first" / name);
        // Two empty files would compare equal and prove nothing.
        ASSERT_FALSE(first.empty());
        // A plain comparison inside EXPECT_TRUE keeps megabytes of binary out of the failure
        // message, which EXPECT_EQ would print.
        EXPECT_TRUE(first == readBytes(folder / "second" / name));
    }
    // The two runs were compared above, so the first one is enough to show that the bundle matches
    // what the generator writes now.
    for (const char* name : kFiles)
        EXPECT_TRUE(readBytes(folder / "first" / name) == readBytes(kBundle / name)) << name;
    EXPECT_EQ(readBytes(folder / "first" / "anatomy_atlas_constants.h"), readBytes(kHeader)) << "stale header";
}

TEST(AnatomyAtlasFiles, HeaderCarriesTheCountsAndDigestsOfTheBundledSurface) {
    const nlohmann::json catalogue = nlohmann::json::parse(readBytes(kBundle / "bodyparts3d.json"));
    const std::string binary = readBytes(kBundle / "bodyparts3d.bin");
    // Stays null when the catalogue has no such mesh, and the assertion after the loop then ends
    // the test before the pointer is used. It points into catalogue, which must stay alive and
    // unchanged.
    const nlohmann::json* surface = nullptr;
    for (const nlohmann::json& mesh : catalogue.at("meshes"))
        if (mesh.at("id") == "FJ2810") {
            surface = &mesh;
            break;
        }
    ASSERT_NE(surface, nullptr);
    const auto vertexCount = surface->at("vertexCount").get<std::int64_t>();
    const auto indexCount = surface->at("indexCount").get<std::int64_t>();
    EXPECT_EQ(vertexCount, kAtlasSurfaceVertexCount);
    EXPECT_EQ(indexCount, kAtlasSurfaceIndexCount);
    // The fixed numbers catch a change that alters the catalogue and the header together, which
    // the two comparisons above would let through.
    EXPECT_EQ(kAtlasSurfaceVertexCount, 102'467);
    EXPECT_EQ(kAtlasSurfaceIndexCount, 610'146);

    const auto vertexOffset = surface->at("vertexOffset").get<std::size_t>();
    const auto indexOffset = surface->at("indexOffset").get<std::size_t>();
    // The surface takes 12 bytes a vertex and 4 an index, so 102,467 vertices fill 1,229,604 bytes
    // and 610,146 indices fill 2,440,584. The bounds come first because substr silently shortens a
    // range that runs past the end.
    ASSERT_LE(vertexOffset + 12 * static_cast<std::size_t>(vertexCount), binary.size());
    ASSERT_LE(indexOffset + 4 * static_cast<std::size_t>(indexCount), binary.size());
    const std::string vertices = binary.substr(vertexOffset, 12 * static_cast<std::size_t>(vertexCount));
    const std::string indices = binary.substr(indexOffset, 4 * static_cast<std::size_t>(indexCount));
    // The same bytes are hashed in both orders: vertices first must give the first digest, which
    // the catalogue repeats as sourceSHA256, and indices first must give the second.
    const std::string forwards = vertices + indices, backwards = indices + vertices;
    EXPECT_EQ(sha256Hex(forwards.data(), forwards.size()), kAtlasSurfaceSHA256);
    EXPECT_EQ(surface->at("sourceSHA256").get<std::string>(), kAtlasSurfaceSHA256);
    EXPECT_EQ(sha256Hex(backwards.data(), backwards.size()), kAtlasSurfaceSecondSHA256);
    EXPECT_NE(kAtlasSurfaceSHA256, kAtlasSurfaceSecondSHA256);
}

TEST(AnatomyAtlasFiles, BundledAtlasHoldsWhatTheProgramsRulesNeed) {
    const TestFolder folder("anatomy-atlas-check");
    // This checks the bundle and header of the build itself, not freshly generated copies; the
    // script's output is shown when it fails.
    const ToolRun check = run({"/usr/bin/python3", VARNHOLT_ATLAS_CHECK, kBundle.string(), kHeader.string(),
                               (fs::path(VARNHOLT_TOOLS_DIR) / "teaching-study").string()},
                              folder);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace

}  // namespace varnholt
