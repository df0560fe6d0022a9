// The field's geometry store: the ten atlas parts of the bundled atlas on the first
// render, which layers a change of the request rebuilds, the failure text of each layer
// that cannot be built, the section image, and a render cancelled during a build.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "field/field_surfaces.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_segmentation.h"
#include "support/atlas_files.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/folder_locator.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

const fs::path kBundle = fs::path(VARNHOLT_BUNDLE_DIR);
const DICOMWindow kWindow{110, 240};
// The reason shown for a failure without a text of its own; the cases below expect it after the
// layer's title and a middle dot.
const std::string kNoDescription = "Операция не может быть завершена.";

// The middle voxel of a grid that runs from 0 to 40 on each axis, so the ball is at equal distance
// from all the sides.
const DICOMVector kCentre{20, 20, 20};

/// 41³ unit voxels whose values fall by 1 per mm from 100 at kCentre.
const DICOMVolume& ballField() {
    // Built once and shared by the tests, hence const; a test that needs other values has to copy
    // it.
    static const DICOMVolume volume = ballVolume(41, kCentre);
    return volume;
}

/// Label 1 within 8 mm of the centre, label 2 from there to 12 mm.
const MRISegmentation& ballMask() {
    static const MRISegmentation mask = [] {
        // The qualifier picks the helper of namespace varnholt, not this function of the same
        // name.
        std::vector<std::uint8_t> labels = varnholt::ballMask(ballField(), kCentre, 12, 2);
        const std::vector<std::uint8_t> core = varnholt::ballMask(ballField(), kCentre, 8, 1);
        // The inner ball is written over the outer one. Both come from the same grid, so index v
        // is the same voxel in the two lists.
        for (std::size_t v = 0; v < labels.size(); ++v)
            if (core[v]) labels[v] = 1;
        return MRISegmentation::fromMask(std::move(labels), {{1, "Ядро"}, {2, "Кольцо"}}, ballField());
    }();
    return mask;
}

/// One square contour round the centre and one triangle as its lofted surface.
const MRIContourStack& squareStack() {
    // Gives the bridge and outlines layers something to build; without a stack both end as
    // failures.
    static const MRIContourStack stack = [] {
        MRIContourStack made;
        made.contours = {MRIFinding::build("series", {{15, 15, 20}, {25, 15, 20}, {25, 25, 20}, {15, 25, 20}})};
        // Vertices and normals run in parallel, one normal to a vertex, and the indices name the
        // triangle's corners.
        made.mesh.vertices = {{15, 15, 20}, {25, 15, 20}, {25, 25, 22}};
        made.mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        made.mesh.indices = {0, 1, 2};
        made.center = kCentre;
        return made;
    }();
    return stack;
}

const std::set<FieldLayer> kEveryKind{FieldLayer::mask(1),  FieldLayer::mask(2),  FieldLayer::atlas("FJ3217"),
                                      FieldLayer::signal(), FieldLayer::bridge(), FieldLayer::outlines()};
// The layers whose builds the store counts. The atlas part is left out because atlas parts are
// kept in atlas(), apart from cache() and builds().
const std::set<FieldLayer> kBuiltKinds{FieldLayer::mask(1), FieldLayer::mask(2), FieldLayer::signal(),
                                       FieldLayer::bridge(), FieldLayer::outlines()};

/// A request in the study scope round the ball, every kind of layer visible.
FieldSettings studyRequest() {
    FieldSettings request;
    request.center = kCentre;
    // The cube round the centre runs from 4 to 36 mm, inside the grid's 0 to 40, and holds the
    // mask's 12 mm ball.
    request.radius = 16;
    // Values fall by 1 per mm from 100, so the surface at 90 is a sphere of 10 mm, well inside the
    // radius of 16.
    request.level = 90;
    request.resolution = 20;
    request.scope = FieldMode::study;
    request.visible = kEveryKind;
    return request;
}

std::set<FieldLayer> layersOf(const FieldSnapshot& snapshot) {
    std::set<FieldLayer> layers;
    for (const auto& [layer, part] : snapshot.parts) layers.insert(layer);
    return layers;
}

TEST(FieldSurfaces, TheFirstDefaultRenderGivesTheTenAtlasParts) {
    FieldSurfaces surfaces;
    // The mask and the contour stack are null: the default request shows atlas parts alone, so
    // their absence must not leave a failure.
    const FieldSnapshot snapshot =
        surfaces.render(FieldSettings{}, ballField(), kWindow, nullptr, nullptr, folderLocator(kBundle));
    EXPECT_EQ(layersOf(snapshot), FieldLayer::anatomicSet());
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(snapshot.failures.empty()) << snapshot.failures.front();
    EXPECT_FALSE(snapshot.image.has_value());
    EXPECT_EQ(surfaces.atlas().size(), 10u);
    // The atlas parts are not entered in the cache of built surfaces.
    EXPECT_TRUE(surfaces.cache().empty());
    EXPECT_EQ(surfaces.previous(), FieldSettings{});
    // Every part lies in the slab from 135 mm below to 92 mm above the L5–S1 disc.
    for (const auto& [id, part] : surfaces.atlas())
        for (const FieldVector& vertex : part.vertices) {
            // Field y is the axis towards the head, in millimetres, so it is the coordinate that
            // the slab bounds.
            EXPECT_LE(vertex.y, 92.0f) << id;
            EXPECT_GE(vertex.y, -135.0f) << id;
        }
}

TEST(FieldSurfaces, AChangeRebuildsOnlyTheSurfacesItShapes) {
    const struct {
        const char* name;
        std::function<void(FieldSettings&)> change;
        // The layers that the second render must build again. It is empty for changes that affect
        // how finished surfaces are placed, shown or cut, but not their shape.
        std::set<FieldLayer> rebuilt;
    } cases[] = {
        {"level", [](FieldSettings& r) { r.level = 92; }, {FieldLayer::signal()}},
        {"radius", [](FieldSettings& r) { r.radius = 15; }, kBuiltKinds},
        {"centre",
         [](FieldSettings& r) {
             r.center = {20, 21, 20};
         },
         kBuiltKinds},
        {"resolution", [](FieldSettings& r) { r.resolution = 22; }, kBuiltKinds},
        {"mask revision", [](FieldSettings& r) { r.maskRevision = UUID::random(); }, kBuiltKinds},
        {"mask kind", [](FieldSettings& r) { r.nativeMask = false; }, kBuiltKinds},
        {"pose", [](FieldSettings& r) { r.pose.x = 3; }, {}},
        {"scope", [](FieldSettings& r) { r.scope = FieldMode::overlay; }, {}},
        {"depth", [](FieldSettings& r) { r.depth = -2; }, {}},
        {"cut", [](FieldSettings& r) { r.cut = true; }, {}},
        {"plane", [](FieldSettings& r) { r.plane = DICOMPlane::sagittal; }, {}},
    };
    for (const auto& c : cases) {
        const TestFolder folder(currentTestName());
        smallTestAtlas().write(folder);
        // A new store for each case, so its build counts start from nothing.
        FieldSurfaces surfaces;
        FieldSettings request = studyRequest();
        const FieldSnapshot first =
            surfaces.render(request, ballField(), kWindow, &ballMask(), &squareStack(), folderLocator(folder));
        // Stops here if a layer is absent, since the counts below mean nothing unless the first
        // render built them all.
        ASSERT_EQ(layersOf(first), kEveryKind) << c.name;
        // The atlas is read once per store: without its files the next render still has it.
        fs::remove(folder / "bodyparts3d.json");
        fs::remove(folder / "bodyparts3d.bin");

        c.change(request);
        // Volume, mask and stack are the same objects as before, so a rebuild can come only from
        // the request. A new mask revision is enough to rebuild all the built layers, although the
        // mask's labels have not changed.
        const FieldSnapshot second =
            surfaces.render(request, ballField(), kWindow, &ballMask(), &squareStack(), folderLocator(folder));
        EXPECT_EQ(layersOf(second), kEveryKind) << c.name;
        EXPECT_TRUE(second.failures.empty()) << c.name;
        std::map<FieldLayer, int> expected;
        // The first render counts 1 and a rebuild makes it 2. For the level change, signal is
        // expected at 2 and the two masks, the bridge and the outlines at 1. Comparing whole maps
        // also catches an unexpected layer.
        for (const FieldLayer& layer : kBuiltKinds) expected[layer] = c.rebuilt.contains(layer) ? 2 : 1;
        EXPECT_EQ(surfaces.builds(), expected) << c.name;
    }
}

TEST(FieldSurfaces, ALayerHiddenAndShownAgainIsRebuilt) {
    FieldSurfaces surfaces;
    FieldSettings request = studyRequest();
    request.visible = {FieldLayer::signal(), FieldLayer::mask(1)};
    // Captures request by reference, so each call renders it as last edited.
    const auto render = [&] { surfaces.render(request, ballField(), kWindow, &ballMask(), nullptr, {}); };
    render();
    request.visible = {FieldLayer::mask(1)};
    render();
    // Hiding the signal layer drops its surface from the cache, so showing it again has to build
    // it a second time; the mask label, visible throughout, is built once.
    EXPECT_EQ(surfaces.cache().size(), 1u);
    request.visible = {FieldLayer::signal(), FieldLayer::mask(1)};
    render();
    EXPECT_EQ(surfaces.builds(), (std::map<FieldLayer, int>{{FieldLayer::mask(1), 1}, {FieldLayer::signal(), 2}}));
}

TEST(FieldSurfaces, ALayerThatCannotBeBuiltLeavesItsFailure) {
    const TestFolder folder(currentTestName());
    fs::create_directory(folder / "atlas");
    smallTestAtlas().write(folder / "atlas");
    fs::create_directory(folder / "damaged");
    smallTestAtlas().write(folder / "damaged");
    // A lone brace is a file that can be read but is not valid JSON, so the failure comes from
    // decoding.
    writeBytes(folder / "damaged" / "bodyparts3d.json", "{");
    fs::create_directory(folder / "folder");
    smallTestAtlas().write(folder / "folder");
    // A folder takes the place of the vertex file under the same name, so the path exists but
    // cannot be read as a file.
    fs::remove(folder / "folder" / "bodyparts3d.bin");
    fs::create_directory(folder / "folder" / "bodyparts3d.bin");
    fs::create_directory(folder / "empty");

    // Label 7 named by a mask made for another grid.
    const DICOMVolume small = fieldVolume(2, 2, 2, [](int, int, int) { return 0.0f; });
    // The mask has 8 voxels against the 41³ of the volume rendered. Its label name still serves as
    // the failure's title, while the size mismatch supplies the reason.
    const MRISegmentation otherGrid =
        MRISegmentation::fromMask(std::vector<std::uint8_t>(8, 7), {{7, "Грыжа L5–S1"}}, small);

    const struct {
        const char* name;
        // A set, so the order in which a case lists its layers has no effect. Failures come in the
        // layers' own order: masks, bridge, outlines, and atlas parts by identifier, FJ3168 before
        // FJ3217.
        std::set<FieldLayer> visible;
        const MRISegmentation* mask;
        const char* bundle;
        // The whole list in order. A layer that can be built adds nothing, so the case with the
        // missing veins expects one failure though it also shows FJ3217.
        std::vector<std::string> failures;
        /// The bundle found its files before one was replaced by a folder.
        bool replacedAfterLookup = false;
    } cases[] = {
        {"a mask layer without a mask", {FieldLayer::mask(7)}, nullptr, "atlas", {"Метка 7 · " + kNoDescription}},
        {"a mask layer the mask names",
         {FieldLayer::mask(7)},
         &otherGrid,
         "atlas",
         {"Грыжа L5–S1 · Проверьте размер маски, метку и лимит поверхности."}},
        {"a label the mask does not name",
         {FieldLayer::mask(9)},
         &ballMask(),
         "atlas",
         {"Метка 9 · Внутри серии нет наблюдаемой границы метки."}},
        {"every layer in its order",
         {FieldLayer::outlines(), FieldLayer::bridge(), FieldLayer::mask(7)},
         nullptr,
         "atlas",
         {"Метка 7 · " + kNoDescription, "Между контурами · " + kNoDescription,
          "Исходные контуры · " + kNoDescription}},
        {"an atlas part the catalogue lacks",
         {FieldLayer::atlas("veins"), FieldLayer::atlas("FJ3217")},
         nullptr,
         "atlas",
         {"Нижняя полая и подвздошные вены · " + kNoDescription}},
        {"no atlas files, each atlas layer trying again",
         {FieldLayer::atlas("FJ3217"), FieldLayer::atlas("FJ3168")},
         nullptr,
         "empty",
         {"L5 · Позвонок · " + kNoDescription, "L5–S1 · Диск · " + kNoDescription}},
        {"an atlas catalogue that does not decode",
         {FieldLayer::atlas("FJ3217")},
         nullptr,
         "damaged",
         {"L5–S1 · Диск · Не удалось прочитать данные, так как они имеют неверный формат."}},
        {"an atlas vertex file that is a folder",
         {FieldLayer::atlas("FJ3217")},
         nullptr,
         "folder",
         {"L5–S1 · Диск · Не удалось прочитать файл, так как это не обычный файл."},
         true},
    };
    for (const auto& c : cases) {
        // A new store for each case, because an atlas once read is kept and would hide the faults
        // of the next bundle.
        FieldSurfaces surfaces;
        FieldSettings request = studyRequest();
        request.visible = c.visible;
        const fs::path bundle = folder / c.bundle;
        // Returns the path without looking at the disk, so it is the reading of the file that
        // meets the folder.
        const ResourceLocator found = [bundle](std::string_view name, std::string_view extension) {
            return std::optional<fs::path>(bundle / (std::string(name) + "." + std::string(extension)));
        };
        const FieldSnapshot snapshot = surfaces.render(request, ballField(), kWindow, c.mask, nullptr,
                                                       c.replacedAfterLookup ? found : folderLocator(bundle));
        EXPECT_EQ(snapshot.failures, c.failures) << c.name;
    }

    FieldSurfaces surfaces;
    FieldSettings request = studyRequest();
    request.visible = {FieldLayer::signal()};
    // A grid of 0 cells cannot be sampled, so the signal layer fails with the text about its
    // parameters.
    request.resolution = 0;
    EXPECT_EQ(
        surfaces.render(request, ballField(), kWindow, nullptr, nullptr, {}).failures,
        std::vector<std::string>{"Изоповерхность · Проверьте центр, радиус, порог интенсивности и размер сетки."});
}

// ---- The section image ----

/// 21³ unit voxels centred on the patient origin, each holding 10 × its column + its slice.
const DICOMVolume& sectionVolume() {
    // The values run from 0 to 10 × 20 + 20 = 220, and kWindow covers about −10 to 230, so no grey
    // is clipped and a step along either axis remains visible in the image.
    static const DICOMVolume volume =
        fieldVolume(21, 21, 21, [](int x, int, int z) { return 10.0f * static_cast<float>(x) + static_cast<float>(z); },
                    {{-10, -10, -10}});
    return volume;
}

// Renders a request for the section image alone in a store of its own. The edit is applied last,
// so it can override what is set here, and the default centre falls in the middle of
// sectionVolume().
FieldSnapshot section(const std::function<void(FieldSettings&)>& change, const DICOMVolume& volume = sectionVolume()) {
    FieldSettings request;
    request.visible = {};
    request.slice = true;
    change(request);
    FieldSurfaces surfaces;
    return surfaces.render(request, volume, kWindow, nullptr, nullptr, {});
}

std::uint8_t channel(const std::vector<std::uint8_t>& image, int column, int row, int component) {
    // Four bytes to a pixel, rows from the top; component 3 is the opacity. The cast comes first
    // so that the index is computed as std::size_t.
    return image[(static_cast<std::size_t>(row) * kFieldSectionSize + column) * 4 + component];
}

TEST(FieldSurfaces, TheSectionOf54MillimetresHas0Point28125MillimetrePixels) {
    const FieldSnapshot snapshot = section([](FieldSettings&) {});
    ASSERT_TRUE(snapshot.image.has_value());
    const std::vector<std::uint8_t>& image = *snapshot.image;
    ASSERT_EQ(image.size(), 384u * 384u * 4u);
    // The volume spans ±10 mm: pixel centres 0.28125 × (k + 0.5 − 192) mm from the middle
    // reach it from column (and row) 156 to 227; outside it stays transparent black.
    for (int k = 0; k < kFieldSectionSize; ++k) {
        // Column 156 lies at 0.28125 × (156.5 − 192) = −9.98 mm, inside, and column 155 at −10.27
        // mm, outside. Likewise 227 lies at 9.98 mm and 228 at 10.27 mm.
        const bool inside = k >= 156 && k <= 227;
        EXPECT_EQ(channel(image, k, 191, 3), inside ? 255 : 0) << "column " << k;
        EXPECT_EQ(channel(image, 191, k, 3), inside ? 255 : 0) << "row " << k;
        if (!inside) {
            EXPECT_EQ(channel(image, k, 191, 0), 0) << "column " << k;
        }
    }
    // +u runs to the patient's right (falling columns), +v to the head (rising slices).
    EXPECT_GT(channel(image, 156, 191, 0), channel(image, 227, 191, 0));
    // Row 156 is nearer the top and so nearer the head. The two rows are about 20 slices apart,
    // which is 20 units of a window 240 wide, or some 21 grey levels.
    EXPECT_GT(channel(image, 191, 156, 0), channel(image, 191, 227, 0));
}

TEST(FieldSurfaces, TheSectionFollowsDepthAndInversion) {
    // Coronal: the normal runs along patient y, which the volume covers to ±10 mm.
    EXPECT_EQ(channel(*section([](FieldSettings& r) { r.depth = 9; }).image, 191, 191, 3), 255);
    // One millimetre past the last voxels there is nothing to sample, so the pixel stays
    // transparent.
    EXPECT_EQ(channel(*section([](FieldSettings& r) { r.depth = 11; }).image, 191, 191, 3), 0);

    // A copy, as the shared volume must keep its own monochrome1 for the other tests.
    DICOMVolume inverted = sectionVolume();
    inverted.monochrome1 = true;
    // Taken by value: the snapshot is a temporary, and a reference into its image would dangle
    // after this statement.
    const std::vector<std::uint8_t> plain = *section([](FieldSettings&) {}).image;
    const std::vector<std::uint8_t> flipped = *section([](FieldSettings&) {}, inverted).image;
    // Scaling to a byte drops the fraction in both images, so a pair can add up to 254: a grey of
    // 0.5 gives 127 either way. Hence the tolerance of 1.
    for (const int column : {156, 191, 227})
        EXPECT_NEAR(channel(flipped, column, 191, 0), 255 - channel(plain, column, 191, 0), 1) << column;
}

// ---- Cancellation ----

TEST(FieldSurfaces, ARenderCancelledDuringABuildCachesNothing) {
    FieldSurfaces surfaces;
    FieldSettings request = studyRequest();
    request.visible = {FieldLayer::signal()};
    std::stop_source stop;
    // The stop comes from within a build, so the render is already past its start when it is
    // cancelled.
    surfaces.observeBuilds([&](const FieldLayer&) { stop.request_stop(); });
    EXPECT_THROW(surfaces.render(request, ballField(), kWindow, nullptr, nullptr, {}, stop.get_token()), Cancelled);
    // The unfinished surface is neither kept nor counted as a build.
    EXPECT_TRUE(surfaces.cache().empty());
    EXPECT_TRUE(surfaces.builds().empty());
    // The request is remembered even though its render was cancelled, so an unchanged request does
    // not prove that its layers are in the cache.
    EXPECT_EQ(surfaces.previous(), request);

    // Removes the observer, so that the render below runs without the stop request.
    surfaces.observeBuilds({});
    // The same request again: nothing in it has changed, so the layer gets built because the cache
    // lacks it.
    const FieldSnapshot snapshot = surfaces.render(request, ballField(), kWindow, nullptr, nullptr, {});
    EXPECT_TRUE(snapshot.parts.contains(FieldLayer::signal()));
    EXPECT_TRUE(surfaces.cache().contains(FieldLayer::signal()));
}

}  // namespace

}  // namespace varnholt
