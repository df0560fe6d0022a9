// The display of a render result: one group swapped in whole, a material per layer, the
// section plane with its image, the doctor's contour with its border, and a failure that
// leaves the shown scene as it was.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <variant>

#include "atlas/atlas_error.h"
#include "field/field_rig.h"
#include "field_rig_fixtures.h"

namespace varnholt {
namespace {

using scene::Entity;
using scene::PbrMaterial;
using scene::UnlitMaterial;

QVector3D colourOf(const FieldColor& c) { return {float(c.red), float(c.green), float(c.blue)}; }
QVector3D vectorOf(const FieldVector& v) { return {v.x, v.y, v.z}; }

/// The one group under `objects` after a display.
const Entity& shownGroup(FieldRig& rig) {
    // A fatal ASSERT cannot be used in a function that returns a value, hence EXPECT. The
    // reference holds only until the next successful display, which replaces the group.
    EXPECT_EQ(rig.objects().children().size(), 1u);
    return *rig.objects().children().front();
}

// Every layer gets the same triangle, so differences between the shown models come from the layer
// and the settings. A layer listed twice gives one part, as emplace keeps the first.
FieldSnapshot snapshotOf(std::initializer_list<FieldLayer> layers) {
    FieldSnapshot snapshot;
    for (const FieldLayer& layer : layers) snapshot.parts.emplace(layer, test::trianglePart());
    return snapshot;
}

/// A section image whose pixel (column i, row j) is (i mod 256, j mod 256, 7, 255).
std::vector<std::uint8_t> sectionImage() {
    // The cast comes first so that the product is computed in std::size_t rather than in int.
    std::vector<std::uint8_t> rgba(std::size_t(kFieldSectionSize) * kFieldSectionSize * 4);
    for (int j = 0; j < kFieldSectionSize; ++j)
        for (int i = 0; i < kFieldSectionSize; ++i) {
            std::uint8_t* pixel = &rgba[(std::size_t(j) * kFieldSectionSize + i) * 4];
            // The conversion keeps the value modulo 256: column 300 is stored as 44 and row 383 as
            // 127.
            pixel[0] = std::uint8_t(i);
            pixel[1] = std::uint8_t(j);
            pixel[2] = 7;
            pixel[3] = 255;
        }
    return rgba;
}

TEST(FieldDisplay, AnEmptyResultLeavesOneEmptyGroup) {
    FieldRig rig;
    // Something is shown first, so the empty result has to replace it rather than find the scene
    // already empty.
    rig.display(snapshotOf({FieldLayer::signal()}), FieldSettings{});
    rig.display(FieldSnapshot{}, FieldSettings{});
    const Entity& group = shownGroup(rig);
    EXPECT_TRUE(group.name().empty());
    EXPECT_FALSE(group.model());
    EXPECT_TRUE(group.children().empty());
}

TEST(FieldDisplay, ShowsEveryPartNamedAfterItsLayerAndLeavesTheProbeAlone) {
    FieldRig rig;
    // Puts the tool in place before the display, so that the counts at the end can show that it
    // survived the swap.
    rig.position(FieldQuaternion::identity(), 1, SurgicalTool::probe, {});
    rig.display(snapshotOf({FieldLayer::mask(1), FieldLayer::atlas("FJ3168"), FieldLayer::signal()}), FieldSettings{});
    const Entity& group = shownGroup(rig);
    ASSERT_EQ(group.children().size(), 3u);
    for (const char* name : {"Метка 1", "L5 · Позвонок", "Изоповерхность"}) {
        const Entity* model = rig.objects().find(name);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->model()->mesh->name(), name);
    }
    // The swap concerns only what lies under objects(): the shaft keeps its one child and the root
    // its two.
    EXPECT_EQ(rig.shaft().children().size(), 1u);
    EXPECT_EQ(rig.root().children().size(), 2u);
}

// One layer shown under changed default settings, with the material values expected of it. The
// tint is not listed, as the test derives it from the same settings.
struct MaterialCase {
    const char* name;
    FieldLayer layer;
    std::function<void(FieldSettings&)> change;
    float roughness, specular, opacity;
    bool textured;
};

TEST(FieldDisplay, GivesEachLayerItsMaterial) {
    const auto none = [](FieldSettings&) {};
    const auto inOverlay = [](FieldSettings& s) { s.scope = FieldMode::overlay; };
    const auto inStudy = [](FieldSettings& s) { s.scope = FieldMode::study; };
    // A random id will do: the expected values depend on a revision being set, not on which one.
    const auto installedMask = [](FieldSettings& s) { s.maskRevision = UUID::random(); };
    const auto reviewing = [](FieldSettings& s) { s.reviewDisc = 201; };
    const auto reviewingInstalled = [](FieldSettings& s) {
        s.reviewDisc = 201;
        s.maskRevision = UUID::random();
    };
    // Overlay fades atlas parts to 0.42 but leaves masks and the signal alone. Label 100 is faint
    // at 0.27 only while no mask revision is set; with one it is opaque like any other label.
    // Vessels are the atlas parts without a texture. Reviewing a disc changes none of the values
    // listed here.
    const MaterialCase rows[] = {
        {"bone", FieldLayer::atlas("FJ3168"), none, 0.82f, 0.14f, 1, true},
        {"bone in study", FieldLayer::atlas("FJ3168"), inStudy, 0.82f, 0.14f, 1, true},
        {"bone in overlay", FieldLayer::atlas("FJ3168"), inOverlay, 0.82f, 0.14f, 0.42f, true},
        {"disc", FieldLayer::atlas("FJ3216"), none, 0.63f, 0.22f, 1, true},
        {"muscle", FieldLayer::atlas("psoas"), none, 0.78f, 0.15f, 1, true},
        {"muscle in overlay", FieldLayer::atlas("piriformis"), inOverlay, 0.78f, 0.15f, 0.42f, true},
        {"vessel", FieldLayer::atlas("arteries"), none, 0.57f, 0.24f, 1, false},
        {"vessel in overlay", FieldLayer::atlas("veins"), inOverlay, 0.57f, 0.24f, 0.42f, false},
        {"teaching background", FieldLayer::mask(100), none, 0.72f, 0.24f, 0.27f, false},
        {"teaching background in overlay", FieldLayer::mask(100), inOverlay, 0.72f, 0.24f, 0.27f, false},
        {"label 100 of an installed mask", FieldLayer::mask(100), installedMask, 0.72f, 0.24f, 1, false},
        {"label", FieldLayer::mask(201), none, 0.72f, 0.24f, 1, false},
        {"label of an installed mask", FieldLayer::mask(201), installedMask, 0.72f, 0.24f, 1, false},
        {"reviewed disc", FieldLayer::mask(201), reviewing, 0.72f, 0.24f, 1, false},
        {"neighbour of the reviewed disc", FieldLayer::mask(202), reviewing, 0.72f, 0.24f, 1, false},
        {"reviewed disc of an installed mask", FieldLayer::mask(201), reviewingInstalled, 0.72f, 0.24f, 1, false},
        {"signal", FieldLayer::signal(), inOverlay, 0.72f, 0.24f, 1, false},
        {"bridge", FieldLayer::bridge(), none, 0.72f, 0.24f, 0.68f, false},
    };
    for (const MaterialCase& row : rows) {
        SCOPED_TRACE(row.name);
        FieldSettings settings;
        row.change(settings);
        FieldRig rig;
        rig.display(snapshotOf({row.layer}), settings);
        const Entity* model = rig.objects().find(row.layer.name());
        ASSERT_NE(model, nullptr);
        // get_if gives null when the variant holds the unlit material, so a wrong kind of material
        // fails the next line instead of throwing.
        const auto* material = std::get_if<PbrMaterial>(&model->model()->material);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->roughness, row.roughness);
        EXPECT_EQ(material->specular, row.specular);
        EXPECT_EQ(material->opacity, row.opacity);
        EXPECT_EQ(material->metallic, 0);
        // Asked of the row's own settings, so a colour that depends on the reviewed disc or the
        // mask revision is followed without a column in the table.
        EXPECT_EQ(material->tint, colourOf(settings.color(row.layer)));
        if (row.textured) {
            // Compares the shared texture itself, not its pixels: the model must use the rig's one
            // grain for that name. The part's tint must also be the layer's own, whatever the
            // settings say.
            EXPECT_EQ(material->texture, rig.grain(*row.layer.textureName()));
            EXPECT_EQ(material->tint, colourOf(row.layer.tint()));
        } else {
            EXPECT_FALSE(material->texture);
        }
    }
}

TEST(FieldDisplay, TheSourceContoursAreUnlitOrange) {
    FieldRig rig;
    rig.display(snapshotOf({FieldLayer::outlines()}), FieldSettings{});
    // std::get throws if the variant holds another material, which fails the test.
    const auto& material = std::get<UnlitMaterial>(rig.objects().find("Исходные контуры")->model()->material);
    EXPECT_EQ(material.color, colourOf(kSystemOrange));
    EXPECT_EQ(material.opacity, 1);
    EXPECT_FALSE(material.texture);
}

// The plane is named after `plane` whichever basis it follows, lies `depth` mm along its
// normal, is 2 × radius wide, and shows the image with row 0 on its +v edge and column 0
// on its −u edge (a texture coordinate t of 1 is the image's first row).
TEST(FieldDisplay, TheSectionPlaneShowsTheImageInThePlanesFrame) {
    struct Row {
        DICOMPlane plane;
        bool findingSection;
        const char* name;
    };
    // The last row takes its basis from an axial contour while `plane` stays sagittal, so it shows
    // that the name follows `plane` and the frame follows the finding.
    const Row rows[] = {
        {DICOMPlane::axial, false, "Planum transversum"},
        {DICOMPlane::coronal, false, "Planum coronale"},
        {DICOMPlane::sagittal, false, "Planum sagittale"},
        {DICOMPlane::sagittal, true, "Planum sagittale"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + std::string(row.findingSection ? " on the finding" : ""));
        FieldSettings settings;
        settings.plane = row.plane;
        settings.findingSection = row.findingSection;
        // Set in every row, so that only the findingSection flag decides whether the contour's
        // basis is used.
        settings.finding = test::axialSquare();
        settings.slice = true;
        settings.radius = 40;
        settings.depth = 7;
        FieldSnapshot snapshot;
        snapshot.image = sectionImage();
        FieldRig rig;
        rig.display(snapshot, settings);

        const Entity* plane = rig.objects().find(row.name);
        ASSERT_NE(plane, nullptr);
        const FieldMatrix basis = settings.basis();
        const QVector3D u = vectorOf(basis.columns[0]), v = vectorOf(basis.columns[1]), n = vectorOf(basis.columns[2]);
        // Scene units are metres: the depth of 7 mm becomes 0.007 along the normal. The offset
        // sits in the transform, so the mesh itself stays centred on the origin.
        test::expectNear(plane->transform().translation, n * 0.007f, 1e-6f);

        const scene::SceneMesh& mesh = *plane->model()->mesh;
        EXPECT_EQ(mesh.name(), row.name);
        ASSERT_EQ(mesh.positions().size(), 4u);
        EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
        for (std::size_t k = 0; k < 4; ++k) {
            const QVector3D p = mesh.positions()[k];
            // The radius of 40 mm gives corners 0.04 either side of the centre, which makes the
            // plane 80 mm wide.
            EXPECT_NEAR(std::abs(QVector3D::dotProduct(p, u)), 0.04f, 1e-7f);
            EXPECT_NEAR(QVector3D::dotProduct(p, n), 0, 1e-7f);
            test::expectNear(mesh.normals()[k], n, 1e-6f);
            // The expected coordinate is derived from where the corner lies, so the test does not
            // fix which corner comes first. A corner on the +u and +v sides must have (1, 1).
            EXPECT_EQ(mesh.uvs()[k].x(), QVector3D::dotProduct(p, u) > 0 ? 1 : 0);
            EXPECT_EQ(mesh.uvs()[k].y(), QVector3D::dotProduct(p, v) > 0 ? 1 : 0);
        }

        const auto& material = std::get<UnlitMaterial>(plane->model()->material);
        EXPECT_EQ(material.alphaCut, 0.5f);
        EXPECT_EQ(material.opacity, 1);
        EXPECT_EQ(material.color, QVector3D(1, 1, 1));
        ASSERT_TRUE(material.texture);
        const QImage& image = material.texture->image;
        ASSERT_EQ(image.size(), QSize(kFieldSectionSize, kFieldSectionSize));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 7));
        // Column and row differ, so swapped axes would show: this pixel is (44, 5, 7), and its
        // transpose would be (5, 44, 7). QColor also compares alpha, so these pixels must be
        // opaque.
        EXPECT_EQ(image.pixelColor(300, 5), QColor(300 - 256, 5, 7));
        EXPECT_EQ(image.pixelColor(2, 383), QColor(2, 383 - 256, 7));
    }
}

TEST(FieldDisplay, TransparentSectionPixelsStayTransparent) {
    FieldSettings settings;
    settings.slice = true;
    FieldSnapshot snapshot;
    snapshot.image = std::vector<std::uint8_t>(std::size_t(kFieldSectionSize) * kFieldSectionSize * 4, 0);
    FieldRig rig;
    rig.display(snapshot, settings);
    // The plane is left at its default here, which is the coronal one, hence the name looked up.
    const auto& material = std::get<UnlitMaterial>(rig.objects().find("Planum coronale")->model()->material);
    EXPECT_EQ(material.texture->image.pixelColor(10, 10).alpha(), 0);
}

TEST(FieldDisplay, TheContourIsDrawnOutsideTheAtlasScopeOnly) {
    for (const FieldMode scope : kAllFieldModes) {
        SCOPED_TRACE(std::string(rawValue(scope)));
        FieldSettings settings;
        settings.scope = scope;
        settings.finding = test::axialSquare();
        FieldRig rig;
        // The snapshot is empty, so the contour comes from the settings alone and needs no
        // rendered part.
        rig.display(FieldSnapshot{}, settings);
        const bool drawn = rig.objects().find("Ручная разметка на одном срезе") != nullptr;
        EXPECT_EQ(drawn, scope != FieldMode::atlas);
    }
    // The study scope would draw a contour, so the empty group here is due to the missing finding
    // and not to the scope.
    FieldSettings withoutFinding;
    withoutFinding.scope = FieldMode::study;
    FieldRig rig;
    rig.display(FieldSnapshot{}, withoutFinding);
    EXPECT_TRUE(shownGroup(rig).children().empty());
}

// The expected scene position of a patient point p about the centre c, from millimetres to metres:
// x is negated, z becomes up and y becomes depth. Swapping two axes and negating the third is a
// rotation, so triangles keep their winding. With c = (3, -4, 2), the point (13, -4, 12) lands at
// (-0.01, 0.01, 0). The subtraction is done in double, before the narrowing to float.
QVector3D sceneOf(const DICOMVector& p, const DICOMVector& c) {
    return {float((c.x - p.x) * 0.001), float((p.z - c.z) * 0.001), float((p.y - c.y) * 0.001)};
}

// On the shown section itself (slice and finding section on, depth exactly 0) the contour
// is lifted 0.08 mm along its normal; anywhere else it lies where it was drawn.
TEST(FieldDisplay, TheContourLiesAboutTheCentreLiftedOnlyOnTheSection) {
    struct Row {
        const char* name;
        bool slice, findingSection;
        double depth;
        bool lifted;
    };
    // The first row meets all the conditions of the lift and each other row breaks exactly one. A
    // depth of 0.001 mm already counts as moved, because the test for 0 is exact.
    const Row rows[] = {
        {"on the section", true, true, 0, true},
        {"section moved", true, true, 0.001, false},
        {"no section image", false, true, 0, false},
        {"section on its own plane", true, false, 0, false},
    };
    const MRIFinding finding = test::axialSquare();
    const QVector3D n = vectorOf(fieldBasis(finding).columns[2]);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FieldSettings settings;
        // A centre with three different coordinates, none of them zero, so that a dropped offset
        // or a mixed-up axis shows in the positions.
        settings.center = {3, -4, 2};
        settings.slice = row.slice;
        settings.findingSection = row.findingSection;
        settings.depth = row.depth;
        Entity parent;
        FieldRig rig;
        // Called directly with a bare parent, so neither the scope nor the group swap of display()
        // plays a part.
        rig.addContour(finding, settings, parent);

        ASSERT_EQ(parent.children().size(), 1u);
        const Entity& fill = *parent.children().front();
        EXPECT_EQ(fill.name(), "Ручная разметка на одном срезе");
        const scene::SceneMesh& mesh = *fill.model()->mesh;
        EXPECT_EQ(mesh.name(), "Ручной контур · МРТ");
        // The finding's triangles are taken over unchanged, which holds only while the mesh keeps
        // one vertex per contour point in the same order, as the loop below checks.
        EXPECT_EQ(mesh.indices(), finding.triangles);
        ASSERT_EQ(mesh.positions().size(), finding.points.size());
        const QVector3D lift = row.lifted ? n * 0.00008f : QVector3D();
        for (std::size_t i = 0; i < finding.points.size(); ++i) {
            // The tolerance of 1e-8 is far below the lift of 8e-5, so a missing or unwanted lift
            // cannot slip through.
            test::expectNear(mesh.positions()[i], sceneOf(finding.points[i], settings.center) + lift, 1e-8f);
            test::expectNear(mesh.normals()[i], n, 1e-6f);
        }
        const auto& material = std::get<UnlitMaterial>(fill.model()->material);
        EXPECT_EQ(material.color, colourOf(kSystemOrange));
        EXPECT_EQ(material.opacity, 0.22f);
    }
}

// A ribbon 0.32 mm wide in the contour's plane along every edge, closing the polygon;
// a zero-length edge gives no quad.
TEST(FieldDisplay, TheBorderIsARibbonPerEdge) {
    MRIFinding repeated = test::axialSquare();
    // Doubles the third corner, giving five points with one edge of zero length. Inserting an
    // element of the vector into itself is allowed for a single value. The triangles are
    // renumbered below because the last corner moves from index 3 to 4.
    repeated.points.insert(repeated.points.begin() + 2, repeated.points[2]);
    repeated.triangles = {0, 1, 3, 0, 3, 4};
    // Both outlines must give four quads: the square has four edges, and the repeated one has
    // five, of which one has no length.
    for (const auto& [finding, quads] : {std::pair{test::axialSquare(), 4u}, std::pair{repeated, 4u}}) {
        SCOPED_TRACE(finding.points.size());
        Entity parent;
        FieldRig rig;
        rig.addContour(finding, FieldSettings{}, parent);
        const Entity& fill = *parent.children().front();
        ASSERT_EQ(fill.children().size(), 1u);
        // The border hangs under the fill, not beside it, so it moves with the fill and goes when
        // the fill is removed.
        const Entity& border = *fill.children().front();
        const scene::SceneMesh& mesh = *border.model()->mesh;
        EXPECT_EQ(mesh.name(), "Граница контура");
        ASSERT_EQ(mesh.positions().size(), 4 * quads);
        ASSERT_EQ(mesh.indices().size(), 6 * quads);
        // The first two quads show the pattern: the second has the same six indices raised by 4,
        // so no vertices are shared between edges.
        EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices().begin(), mesh.indices().begin() + 12),
                  (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
        const QVector3D n = vectorOf(fieldBasis(finding).columns[2]);
        for (std::size_t q = 0; q < quads; ++q) {
            const QVector3D* p = &mesh.positions()[4 * q];
            // Vertices 0 and 1 span the ribbon at one end of the edge, 3 and 2 at the other, each
            // 0.32 mm apart.
            EXPECT_NEAR((p[1] - p[0]).length(), 0.00032f, 1e-9f);
            EXPECT_NEAR((p[2] - p[3]).length(), 0.00032f, 1e-9f);
            EXPECT_NEAR(QVector3D::dotProduct(p[1] - p[0], n), 0, 1e-9f);
            // The width must be square to the edge. The tolerance is small because the product of
            // two lengths in metres is itself tiny.
            EXPECT_NEAR(QVector3D::dotProduct(p[1] - p[0], p[2] - p[1]), 0, 1e-12f);
        }
        const auto& material = std::get<UnlitMaterial>(border.model()->material);
        EXPECT_EQ(material.color, colourOf(kSystemOrange));
        EXPECT_EQ(material.opacity, 1);
    }
}

// Every failure ends the display before the old content is touched.
TEST(FieldDisplay, AFailedDisplayLeavesTheShownSceneAsItWas) {
    struct Row {
        const char* name;
        std::function<void(FieldSnapshot&, FieldSettings&)> spoil;
        // Chooses the expected exception: AtlasError for the image's size, SceneMeshError for
        // geometry that cannot make a mesh.
        bool atlasError;
    };
    const Row rows[] = {
        {"a part that makes no mesh",
         [](FieldSnapshot& s, FieldSettings&) {
             // Index 9 names a vertex the single triangle does not have. The other part of the
             // snapshot stays good, so one bad part must stop the whole display.
             s.parts[FieldLayer::signal()].indices = {0, 1, 9};
         },
         false},
        {"a section image of the wrong size",
         [](FieldSnapshot& s, FieldSettings&) { s.image = std::vector<std::uint8_t>(100, 255); }, true},
        {"a section of no finite size",
         [](FieldSnapshot& s, FieldSettings& r) {
             // The image is a good one, so the failure can come only from the infinite radius,
             // which gives the plane no finite corners.
             s.image = sectionImage();
             r.radius = std::numeric_limits<double>::infinity();
         },
         false},
        {"a contour without triangles",
         [](FieldSnapshot&, FieldSettings& r) {
             // The atlas scope draws no contour, so the scope must be set for the missing
             // triangles to matter.
             r.scope = FieldMode::study;
             r.finding = test::axialSquare();
             r.finding->triangles.clear();
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FieldRig rig;
        rig.display(snapshotOf({FieldLayer::mask(1)}), FieldSettings{});
        // Kept to compare addresses: the group must be the very same object afterwards, not an
        // equal one built again.
        const Entity* shown = rig.objects().children().front().get();

        // Shares no layer with what is shown, so any part of the new content that got through
        // would be noticed.
        FieldSnapshot snapshot = snapshotOf({FieldLayer::atlas("FJ3168"), FieldLayer::signal()});
        FieldSettings settings;
        row.spoil(snapshot, settings);
        if (row.atlasError)
            EXPECT_THROW(rig.display(snapshot, settings), AtlasError);
        else
            EXPECT_THROW(rig.display(snapshot, settings), scene::SceneMeshError);

        ASSERT_EQ(rig.objects().children().size(), 1u);
        EXPECT_EQ(rig.objects().children().front().get(), shown);
        ASSERT_EQ(shown->children().size(), 1u);
        // The old part must still be in the group: a display that emptied the same group before
        // failing would pass the address check alone.
        EXPECT_EQ(shown->children().front()->name(), "Метка 1");
    }
}

}  // namespace
}  // namespace varnholt
