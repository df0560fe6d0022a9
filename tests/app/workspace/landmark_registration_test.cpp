// The atlas laid onto the teaching study by its landmarks: the five reference points of the
// shipped atlas turned and shifted onto the study, marked one by one at the MPR crosshair,
// give back that very transform.
#include <gtest/gtest.h>

#include <numbers>

#include "atlas/atlas_comparison.h"
#include "atlas/atlas_reference_points.h"
#include "workspace/import_scenario.h"

namespace varnholt {

namespace {

using enum AtlasLandmark;
using test::ImportScenario;
using test::spinUntil;

/// The files of the build's resource bundle, by name and extension.
std::optional<std::filesystem::path> bundleFile(std::string_view name, std::string_view extension) {
    const std::filesystem::path file =
        std::filesystem::path(VARNHOLT_BUNDLE_DIR) / (std::string(name) + "." + std::string(extension));
    if (!std::filesystem::exists(file)) return std::nullopt;
    return file;
}

/// The voxel (column, row, slice) the teaching study's lowest disc, L5–S1, is drawn about.
constexpr int kDisc1Anchor[] = {225, 176, 14};

class LandmarkRegistration : public ImportScenario {
protected:
    /// Opens the teaching study in MPR and waits for its first images.
    void SetUp() override {
        ImportScenario::SetUp();
        workspace.openLesson();
        ASSERT_TRUE(waitForImport());
        ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
        workspace.chooseMode(DICOMViewMode::mpr);
        ASSERT_TRUE(spinUntil([&] { return workspace.volume() || workspace.volumeError(); }, 60000));
        ASSERT_TRUE(workspace.volume()) << workspace.volumeError()->toStdString();
        ASSERT_TRUE(drawn());
    }
    bool drawn() {
        return spinUntil([&] { return !workspace.rendering() && !workspace.reslices().empty(); }, 60000);
    }
    DICOMVector disc1Anchor() const {
        const DICOMVolume& volume = *workspace.volume();
        return volume.origin + volume.xStep * kDisc1Anchor[0] + volume.yStep * kDisc1Anchor[1] +
               volume.zStep * kDisc1Anchor[2];
    }
};

TEST_F(LandmarkRegistration, MarkedPointsGiveBackTheTransformOfTheAtlas) {
    const AtlasLandmarkPoints reference = atlasReferencePoints(bundleFile);
    // A turn of 5° about a tilted axis, then L5–S1 onto the study's lowest disc.
    const DICOMVector axis = DICOMVector(0.2, -0.4, 0.9).unit();
    const double angle = 5 * std::numbers::pi / 180;
    const DICOMVector shift = disc1Anchor();
    const auto transformed = [&](DICOMVector atlasPoint) { return atlasPoint.rotated(axis, angle) + shift; };

    for (const auto& [landmark, point] : reference) {
        workspace.moveCrosshair(transformed(point));
        ASSERT_TRUE(drawn()) << rawValue(landmark);
        workspace.markLandmark(landmark);
        ASSERT_FALSE(workspace.error()) << rawValue(landmark) << ": " << workspace.error()->toStdString();
    }
    const DICOMWorkspace::LandmarkMap marked = workspace.landmarks();
    ASSERT_EQ(marked.size(), 5U);
    // Inside the study the crosshair is not moved to a voxel: every mark is the point itself.
    for (const auto& [landmark, point] : reference)
        EXPECT_LT((marked.at(landmark) - transformed(point)).length(), 1e-9) << rawValue(landmark);

    const AtlasComparison comparison(reference, marked);

    EXPECT_EQ(comparison.points, (std::vector<AtlasLandmark>{disc34, disc45, disc51, posterior4, posterior5}));
    for (double residual : comparison.registration.residuals) EXPECT_LT(residual, 0.01);
    for (const auto& [landmark, point] : reference)
        EXPECT_LT((comparison.registration.map(point) - marked.at(landmark)).length(), 0.01) << rawValue(landmark);
    // The transform itself, away from the landmarks too.
    for (const DICOMVector elsewhere : {DICOMVector(0, 0, 0), DICOMVector(40, -30, 120), DICOMVector(-25, 80, -60)})
        EXPECT_LT((comparison.registration.map(elsewhere) - transformed(elsewhere)).length(), 0.01);
}

}  // namespace

}  // namespace varnholt
