// The report of a built atlas scene: exactly its seven keys with their JSON types, numbers
// as short as the floats they come from, and a file replaced whole, private to this user.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "atlas_screen/atlas_scene_report.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

// Checks how an atlas scene report is turned into JSON and written to disk. One constant report
// feeds the tests: it is serialised and parsed back to compare keys and values, copied with its
// error cleared, and written over an existing file. The write test compares the parsed file with
// the parsed serialisation, so it relies on the first test for the values themselves. The last
// test shows that the writer reports nothing to its caller when the folder does not exist.
const AtlasSceneReport kReport{
    .meshes = 4,
    .vertices = 40,
    .center = {0, 1.0165f, -0.002f},
    .extent = 0.1f,
    .camera = {0, 0.34f, 0},
    .frame = {640, 480},
    .error = QStringLiteral("Повреждена геометрия FJ3216"),
};

QJsonObject parsed(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    return document.object();
}

TEST(AtlasSceneReport, HoldsExactlyTheSevenKeysIndented) {
    const QByteArray json = kReport.json();
    const QJsonObject report = parsed(json);
    QStringList keys = report.keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"camera", "center", "error", "extent", "frame", "meshes", "vertices"}));
    EXPECT_TRUE(json.contains("\n    \"")) << "indented";

    EXPECT_EQ(report["meshes"].toInteger(-1), 4);
    EXPECT_EQ(report["vertices"].toInteger(-1), 40);
    // 1.0165f widened to double is not equal to the literal 1.0165, so this holds only if the
    // float was shortened first.
    EXPECT_EQ(report["center"].toArray(), QJsonArray({0, 1.0165, -0.002}));
    EXPECT_EQ(report["extent"].toDouble(), 0.1);
    EXPECT_EQ(report["camera"].toArray(), QJsonArray({0, 0.34, 0}));
    EXPECT_EQ(report["frame"].toArray(), QJsonArray({640, 480}));
    EXPECT_EQ(report["error"].toString(), QStringLiteral("Повреждена геометрия FJ3216"));
    // The floats' own short texts, not their exact double expansions.
    EXPECT_TRUE(json.contains("0.34")) << json.toStdString();
    // A plain widening of 0.34f would print as 0.3400000035…, which contains this text.
    EXPECT_FALSE(json.contains("0.3400000")) << json.toStdString();
}

TEST(AtlasSceneReport, NoErrorIsAnEmptyText) {
    AtlasSceneReport report = kReport;
    report.error.clear();
    EXPECT_EQ(parsed(report.json())["error"], QJsonValue(QString()));
}

TEST(AtlasSceneReport, ReplacesTheFileWholeWithMode0600) {
    const TestFolder folder(currentTestName());
    const std::filesystem::path path = folder / "atlas.json";
    {
        // The old content is far longer than the report, so writing over it in place would leave a
        // tail of x that breaks the parse below.
        std::ofstream old(path);
        old << std::string(10000, 'x');
    }
    // Starting from 0644 shows that 0600 comes from the writer and is not inherited from the
    // replaced file.
    std::filesystem::permissions(path, std::filesystem::perms(0644));

    writeAtlasSceneReport(path, kReport);
    EXPECT_EQ(parsed(QByteArray::fromStdString(readBytes(path))), parsed(kReport.json()));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary left";
}

TEST(AtlasSceneReport, AFailedWriteIsSilent) {
    const TestFolder folder(currentTestName());
    const std::filesystem::path path = folder / "missing" / "atlas.json";
    EXPECT_NO_THROW(writeAtlasSceneReport(path, kReport));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace varnholt
