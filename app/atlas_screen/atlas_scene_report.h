#pragma once
// What the atlas view built, for automated checks of the running program: how many meshes
// the scene shows, how many vertices the catalogue gives its visible meshes (failed ones
// too), the framing, where the camera started, the view's size and the workspace's error.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <filesystem>

namespace varnholt {

struct AtlasSceneReport {
    std::int64_t meshes = 0;    ///< mesh nodes directly under the scene's root
    std::int64_t vertices = 0;  ///< the catalogue's vertexCount summed over the visible meshes
    QVector3D center;           ///< scene frame, metres
    float extent = 0;           ///< metres
    QVector3D camera;           ///< the camera's starting position
    QSize frame;                ///< the view's size in points
    QString error;              ///< empty when there is none

    /// The report as an indented JSON object with exactly the keys "meshes", "vertices",
    /// "center", "extent", "camera", "frame" and "error"; each number is written as the
    /// shortest text that reads back as the same float.
    QByteArray json() const;
};

/// Makes the report's JSON the whole content of `path`: written under a temporary name
/// beside it with permissions 0600 and renamed over it. A failure leaves no trace and is
/// not reported: the report serves checks, never the user.
void writeAtlasSceneReport(const std::filesystem::path& path, const AtlasSceneReport& report);

}  // namespace varnholt
