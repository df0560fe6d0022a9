#include "atlas_screen/atlas_scene_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <exception>

#include "support/private_files.h"

namespace varnholt {

namespace {

/// The double whose shortest text is the float's shortest text (0.34f → 0.34, not
/// 0.3400000035762787), so that the report shows the values as the program holds them.
double shortest(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

QJsonArray vector(const QVector3D& v) { return {shortest(v.x()), shortest(v.y()), shortest(v.z())}; }

}  // namespace

QByteArray AtlasSceneReport::json() const {
    const QJsonObject object{
        {QStringLiteral("meshes"), qint64(meshes)},
        {QStringLiteral("vertices"), qint64(vertices)},
        {QStringLiteral("center"), vector(center)},
        {QStringLiteral("extent"), shortest(extent)},
        {QStringLiteral("camera"), vector(camera)},
        {QStringLiteral("frame"), QJsonArray{frame.width(), frame.height()}},
        {QStringLiteral("error"), error},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void writeAtlasSceneReport(const std::filesystem::path& path, const AtlasSceneReport& report) {
    try {
        const QByteArray bytes = report.json();
        replaceWithPrivateFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                               "cannot write the atlas scene report");
    } catch (const std::exception&) {
        // Nobody waits for the report but the check that asked for it, which sees it missing.
    }
}

}  // namespace varnholt
