#pragma once
// What the review tests of the field need beyond the stage fixture: a preparation whose
// teaching mask holds two discs and their gradings, and a real workspace whose active
// series holds the doctor's contours.
#include <memory>
#include <string>
#include <vector>

#include "field_stage_fixture.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt::test {

/// Disc 2 of the graded preparation: label 202 within 3 mm of this point.
inline const DICOMVector kSecondDiscCenter{12, 12, 20};

/// The radius the statistics of disc 2 (label 202) state: above 20 / 1.1 mm, so that the
/// field radius of a focus on it shows the factor 1.1 rather than the 20 mm floor.
inline constexpr double kSecondDiscRadius = 25;

/// The labelled preparation with disc 202 added and gradings in this order: disc 1, disc 2,
/// and disc 56, whose label would not fit a byte.
inline FieldPreparationStep gradedPreparation() {
    return
        [](const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources, std::stop_token stop) {
            FieldPreparation preparation = labelledPreparation()(volume, point, resources, stop);
            std::vector<std::uint8_t> labels = *preparation.mask->mask;
            const std::vector<std::uint8_t> second = ballMask(volume, kSecondDiscCenter, 3, 202);
            for (std::size_t v = 0; v < labels.size(); ++v)
                if (second[v]) labels[v] = second[v];
            preparation.mask = MRISegmentation::fromMask(std::move(labels), preparation.mask->labels, volume);
            preparation.mask->stats.at(202).radiusMM = kSecondDiscRadius;  // more than the ball allows
            preparation.observations = {{1, "Disc herniation", 1, "Грыжа диска", kBallCenter},
                                        {2, "Disc bulging", 2, "Протрузия диска", kSecondDiscCenter},
                                        {56, "Disc bulging", 1, "Протрузия диска", kBallCenter}};
            return preparation;
        };
}

/// A workspace whose active pane shows one series ("series", as the fixture's findings
/// name theirs) with `contours` contours of the doctor's, squares about the ball's centre
/// on axial planes one millimetre apart.
inline std::unique_ptr<DICOMWorkspace> workspaceWithContours(int contours) {
    auto workspace = std::make_unique<DICOMWorkspace>();
    DICOMWorkspaceTestSeam::setSeries(*workspace, {memorySeries("series", 4)});
    workspace->selectForPanel("series", std::nullopt, std::nullopt);
    for (int n = 0; n < contours; ++n) {
        const double z = kBallCenter.z + n;
        EXPECT_TRUE(workspace->addFinding({{8, 8, z}, {16, 8, z}, {16, 16, z}, {8, 16, z}}, "series"));
    }
    return workspace;
}

}  // namespace varnholt::test
