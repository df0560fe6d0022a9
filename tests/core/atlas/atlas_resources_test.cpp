// Opening the atlas files the geometry readers use: the catalogue decoded, the vertex
// file mapped, and a file that the bundle lacks or that does not decode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "atlas/atlas_data_error.h"
#include "atlas/atlas_error.h"
#include "atlas/atlas_resources.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

// Checks what openAtlasGeometry returns when both files are there, and what it throws when the
// locator finds none, when the disk has none or when the catalogue does not decode. The fixture
// writes a small catalogue and an eight-byte vertex file into a test folder. Its locator answers
// by name alone and can be told to deny one file, which keeps a file unknown to the bundle apart
// from one gone from the disk.
constexpr char kCatalogue[] = R"({"schema": "s", "version": "v", "attribution": "a", "license": "l",
    "licenseNotice": "https://example.org", "source": "s", "coordinateSystem": "mm", "archiveSHA256": "",
    "binarySHA256": "", "meshes": [], "concepts": [], "limitations": []})";

class AtlasFiles : public ::testing::Test {
protected:
    AtlasFiles() {
        // Both streams are temporaries, closed at the end of their statement, so the files are
        // complete before a test opens them.
        std::ofstream(folder_ / "bodyparts3d.json") << kCatalogue;
        std::ofstream(folder_ / "bodyparts3d.bin", std::ios::binary) << "vertices";
    }

    /// The files of the folder by "<name>.<extension>", except `lacking`.
    ResourceLocator locator(std::string lacking = {}) const {
        // The folder path and the name are copied into the lambda, which therefore outlives this
        // call. An empty `lacking` hides nothing, since a built name holds at least the dot.
        return [folder = folder_.path(), lacking](std::string_view name, std::string_view extension) {
            const std::string file = std::string(name) + "." + std::string(extension);
            return file == lacking ? std::nullopt : std::optional(folder / file);
        };
    }

    const TestFolder folder_{"atlas-files"};
};

TEST_F(AtlasFiles, OpensTheCatalogueAndTheVertexFile) {
    const AtlasGeometryFiles files = openAtlasGeometry(locator());
    EXPECT_EQ(files.catalogue.licenseNotice, "https://example.org");
    const std::span<const std::byte> bytes = files.vertexFile->bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "vertices");
}

TEST_F(AtlasFiles, AFileTheBundleLacksIsAnAtlasError) {
    EXPECT_THROW(openAtlasGeometry(locator("bodyparts3d.json")), AtlasError);
    EXPECT_THROW(openAtlasGeometry(locator("bodyparts3d.bin")), AtlasError);
}

TEST_F(AtlasFiles, ReadAndDecodingErrorsPassThrough) {
    // The locator still hands out the path, as it never looks at the disk, so the failure comes
    // from opening the file.
    std::filesystem::rename(folder_ / "bodyparts3d.bin", folder_ / "moved.bin");
    EXPECT_THROW(openAtlasGeometry(locator()), std::system_error);
    std::filesystem::rename(folder_ / "moved.bin", folder_ / "bodyparts3d.bin");
    std::filesystem::rename(folder_ / "bodyparts3d.json", folder_ / "moved.json");
    EXPECT_THROW(openAtlasGeometry(locator()), std::system_error);

    // A number where the catalogue needs text. The whole message has to match, with the key at
    // fault in parentheses.
    std::ofstream(folder_ / "bodyparts3d.json") << R"({"schema": 1})";
    EXPECT_THAT([&] { openAtlasGeometry(locator()); },
                ::testing::ThrowsMessage<AtlasDataError>("ожидалась строка (schema)"));
}

}  // namespace

}  // namespace varnholt
