/*
 * Builds small anatomy atlases for tests in memory, as two JSON documents and one binary buffer,
 * and writes them out as three files. Adding a mesh appends its numbers to the buffer and records
 * their offsets in the catalogue in the same call, so the order of the calls fixes the binary
 * layout. Meshes, concepts and terms refer to one another only by id strings, which are not
 * checked here. Each add method returns the new JSON record, so a test can alter it before
 * writing.
 */
#include "support/atlas_files.h"

#include "support/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace varnholt {

namespace {

using Json = nlohmann::json;

// Copies the bits of a four-byte number and emits the lowest byte first, so the file is the same
// whatever the machine's byte order. The index 258, or 0x102, becomes the bytes 02 01 00 00.
template <typename T>
void appendLittleEndian(std::string& bytes, T value) {
    static_assert(sizeof(T) == 4);
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xff));
}

}  // namespace

// The buffer opens with one zero byte, so the first mesh starts at offset 1. As every number after
// it takes four bytes, no block added by addMesh starts at a multiple of four.
TestAtlas::TestAtlas() : vertexFile(1, '\0') {
    catalogue = {{"schema", "test-atlas"},
                 {"version", "1"},
                 {"attribution", "Тестовый атлас"},
                 {"license", "CC BY-SA 2.1 JP"},
                 {"licenseNotice", "https://example.org/atlas-license"},
                 {"source", "тест"},
                 {"coordinateSystem", "мм"},
                 {"archiveSHA256", std::string(64, '0')},
                 {"binarySHA256", std::string(64, '0')},
                 {"meshes", Json::array()},
                 {"concepts", Json::array()},
                 {"limitations", Json::array({"Тестовые данные"})}};
    terminology = {{"version", "TA2 test"}, {"citation", "test"}, {"terms_license", "test"}, {"items", Json::array()}};
}

Json& TestAtlas::addMesh(const std::string& id, const std::string& conceptID, const std::vector<AtlasPoint>& positions,
                         const std::vector<std::uint32_t>& indices, bool lumbosacral) {
    AtlasPoint lower{0, 0, 0}, upper{0, 0, 0};
    // The bounds start from the first vertex, since starting from zero would stretch a box at z
    // 1046 to 1074 down to 0. A mesh without vertices keeps zero bounds.
    if (!positions.empty()) lower = upper = positions.front();
    // Offsets are in bytes and taken before each block is appended. For a first box of 8 vertices
    // and 36 indices the vertices start at 1, the indices at 1 + 96 = 97, and the next mesh at 97
    // + 144 = 241.
    const std::size_t vertexOffset = vertexFile.size();
    for (const AtlasPoint& point : positions)
        for (int axis = 0; axis < 3; ++axis) {
            appendLittleEndian(vertexFile, point[axis]);
            lower[axis] = std::min(lower[axis], point[axis]);
            upper[axis] = std::max(upper[axis], point[axis]);
        }
    const std::size_t indexOffset = vertexFile.size();
    for (std::uint32_t index : indices) appendLittleEndian(vertexFile, index);
    catalogue["meshes"].push_back({{"id", id},
                                   {"conceptID", conceptID},
                                   {"english", id + " english"},
                                   {"latin", id + " latin"},
                                   {"russian", id + " русский"},
                                   {"sourceSHA256", std::string(64, '0')},
                                   {"conceptIDs", Json::array({conceptID})},
                                   {"vertexOffset", vertexOffset},
                                   {"indexOffset", indexOffset},
                                   {"vertexCount", positions.size()},
                                   {"indexCount", indices.size()},
                                   {"bounds", Json::array({Json(lower), Json(upper)})},
                                   {"lumbosacral", lumbosacral}});
    // The reference points into the JSON array, so it may dangle once another mesh is added;
    // finish with it first.
    return catalogue["meshes"].back();
}

Json& TestAtlas::addConcept(const std::string& id, const std::string& mapping, const std::string& taID,
                            const std::string& sideID) {
    Json record = {{"id", id},
                   {"english", id + " english"},
                   {"latin", id + " latin"},
                   {"russian", id + " русский"},
                   {"terminologyMapping", mapping},
                   {"meshIDs", Json::array()}};
    // An empty argument leaves the key out of the record altogether instead of storing an empty
    // string.
    if (!taID.empty()) record["taID"] = taID;
    if (!sideID.empty()) record["sideID"] = sideID;
    catalogue["concepts"].push_back(std::move(record));
    return catalogue["concepts"].back();
}

Json& TestAtlas::addTerm(const std::string& id, const std::string& latin, const std::string& english) {
    // The number is worked out before the record is appended, so the terms count from 1.
    terminology["items"].push_back({{"id", id},
                                    {"latin", latin},
                                    {"latin_synonyms", ""},
                                    {"english", english},
                                    {"english_us", english},
                                    {"english_synonyms", ""},
                                    {"number", terminology["items"].size() + 1},
                                    {"part", 2},
                                    {"page", 45}});
    return terminology["items"].back();
}

void TestAtlas::write(const std::filesystem::path& folder) const {
    writeBytes(folder / "bodyparts3d.json", catalogue.dump(2));
    writeBytes(folder / "bodyparts3d.bin", vertexFile);
    writeBytes(folder / "anatomy-ta2.json", terminology.dump(2));
}

void addBoxMesh(TestAtlas& atlas, const std::string& id, const std::string& conceptID, AtlasPoint minimum,
                AtlasPoint maximum, bool lumbosacral) {
    // The bits of the corner's number choose its coordinates: bit 0 the maximum x, bit 1 the
    // maximum y, bit 2 the maximum z. Corner 5 is thus (max x, min y, max z). The winding in the
    // index table relies on this order and on each minimum being below its maximum.
    std::vector<AtlasPoint> corners;
    for (int corner = 0; corner < 8; ++corner)
        corners.push_back({corner & 1 ? maximum[0] : minimum[0], corner & 2 ? maximum[1] : minimum[1],
                           corner & 4 ? maximum[2] : minimum[2]});
    // Two triangles per face, counter-clockwise seen from outside.
    const std::vector<std::uint32_t> indices{0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    atlas.addMesh(id, conceptID, corners, indices, lumbosacral);
}

TestAtlas smallTestAtlas() {
    TestAtlas atlas;
    struct Part {
        const char* id;
        AtlasPoint minimum, maximum;
        bool lumbosacral;
    };
    // x to the left, y to the back, z to the head, mm; the L5–S1 disc centred on (0, 0, 1000).
    const Part parts[] = {
        {"FJ3165", {-24, -18, 1046}, {24, 18, 1074}, true},     // L4 vertebral body
        {"FJ3168", {-25, -18, 1008}, {25, 18, 1036}, true},     // L5 vertebral body
        {"FJ3216", {-22, -16, 1037}, {22, 16, 1045}, true},     // L4–L5 disc
        {"FJ3217", {-22, -16, 996}, {22, 16, 1004}, true},      // L5–S1 disc
        {"FJ3393", {-30, -10, 930}, {30, 30, 995}, true},       // sacrum
        {"FJ3215", {-22, -16, 1076}, {22, 16, 1084}, true},     // L3–L4 disc
        {"FJ1001", {-120, -60, 1250}, {-40, 60, 1400}, false},  // a lung lobe
    };
    // Concept and term share one running number, from FMA1000 with TA2:1000 for the first part to
    // 1006 for the seventh. The mesh names its concept and the concept names its term; the
    // concept's own list of meshes stays empty.
    int number = 1000;
    for (const Part& part : parts) {
        const std::string conceptID = "FMA" + std::to_string(number);
        const std::string term = "TA2:" + std::to_string(number);
        addBoxMesh(atlas, part.id, conceptID, part.minimum, part.maximum, part.lumbosacral);
        atlas.addConcept(conceptID, "exact", term);
        atlas.addTerm(term, std::string("Pars ") + part.id, std::string("Part ") + part.id);
        ++number;
    }
    return atlas;
}

}  // namespace varnholt
