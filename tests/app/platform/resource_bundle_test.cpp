/*
 * Checks how the resource bundle is found, how files in it are looked up, and what happens when it
 * is missing. The fixture builds a bundle folder with a file, a link, a subfolder and a folder
 * named like a file, plus a file outside it, and the lookups run against that tree. Locating the
 * bundle is tried with folders placed around a made-up "bin". The report of a missing bundle runs
 * with its alert and exit replaced by recorders, so the test outlives it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/resource_bundle.h"
#include "platform/start_failure.h"

namespace varnholt {
namespace {

// The file is closed, and so written out, when the function returns. A failed open ends only this
// helper, but it still marks the test as failed.
void writeFile(const QString& path, const QByteArray& bytes = "[]") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ResourceBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bundle/nested")));
        // A folder whose name ends in .json, to show that existing under the right name is not
        // enough.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bundle/folder.json")));
        writeFile(root.filePath(QStringLiteral("bundle/catalog.json")));
        writeFile(root.filePath(QStringLiteral("bundle/nested/inner.json")));
        // Really exists, so the refusal of "../outside" cannot be put down to a missing file.
        writeFile(root.filePath(QStringLiteral("outside.json")));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("bundle/catalog.json")),
                                root.filePath(QStringLiteral("bundle/linked.json"))));
    }
    QTemporaryDir root;
};

TEST_F(ResourceBundleTest, FindsOnlyRegularFilesInsideTheFolder) {
    const ResourceBundle bundle(root.filePath(QStringLiteral("bundle")));
    // A name, an extension and whether the two must lead to a file.
    struct Lookup {
        const char16_t* name;
        const char16_t* extension;
        bool found;
    };
    // Several of the refused pairs would reach something real if simply joined to the folder, such
    // as nested/inner.json, so the separator itself has to be refused.
    const Lookup lookups[] = {
        {u"catalog", u"json", true},       {u"linked", u"json", true},    // a link to a regular file
        {u"folder", u"json", false},                                      // a folder with a file-like name
        {u"missing", u"json", false},      {u"catalog", u"JSON", false},  // extensions are exact
        {u"nested/inner", u"json", false},                                // "/" refused even inside the bundle
        {u"../outside", u"json", false},   {u"..", u"json", false},
        {u"catalog", u"json/..", false},   {u"", u"json", false},
        {u"catalog", u"", false},
    };
    for (const Lookup& l : lookups) {
        const QString name = QString::fromUtf16(l.name), extension = QString::fromUtf16(l.extension);
        // Names the pair in a failure, since the checks in the loop look alike.
        SCOPED_TRACE(name.toStdString() + "." + extension.toStdString());
        const std::optional<QString> path = bundle.path(name, extension);
        EXPECT_EQ(path.has_value(), l.found);
    }
    EXPECT_EQ(bundle.path(u"catalog", u"json"), root.filePath(QStringLiteral("bundle/catalog.json")));
}

TEST_F(ResourceBundleTest, IsFoundBesideTheExecutableBeforeTheInstalledFolder) {
    QDir top(root.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(top.mkpath(QStringLiteral("share/org.varnholt.Lantrel")));
    const QString bin = root.filePath(QStringLiteral("bin"));

    // Only the installed folder exists so far, reached from "bin" through its parent.
    std::optional<ResourceBundle> found = locateResourceBundle(bin);
    ASSERT_TRUE(found);
    // Both expected paths are cleaned, so the result must be free of ".." steps as well.
    EXPECT_EQ(found->folder(), QDir::cleanPath(root.filePath(QStringLiteral("share/org.varnholt.Lantrel"))));

    // Now both folders exist, and the one beside the executable must win.
    ASSERT_TRUE(top.mkpath(QStringLiteral("bin/Varnholt_VarnholtDesktop.bundle")));
    found = locateResourceBundle(bin);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder(), QDir::cleanPath(root.filePath(QStringLiteral("bin/Varnholt_VarnholtDesktop.bundle"))));
}

TEST_F(ResourceBundleTest, NothingWhenNeitherFolderExists) {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    // A file where the bundle folder should be does not count either.
    writeFile(root.filePath(QStringLiteral("bin/Varnholt_VarnholtDesktop.bundle")));
    EXPECT_FALSE(locateResourceBundle(root.filePath(QStringLiteral("bin"))));
}

TEST(MissingResourceBundle, IsReportedOnStandardErrorInAnAlertAndEndsWithStatusOne) {
    // A real stream is needed because the report writes to a FILE; a temporary one can be read
    // back and vanishes when closed.
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    // Records the order of the hooks: an exit before the alert would end a real program with
    // nothing shown.
    QStringList steps;
    // Starts at a value other than the expected 1, so a hook that never ran is noticed.
    int exitStatus = -1;
    StartFailureOutlets outlets;
    outlets.errorStream = errors;
    outlets.showAlert = [&](const QString& title, const QString& text) {
        steps << QStringLiteral("alert");
        EXPECT_EQ(title, QStringLiteral("Не удалось запустить Ombrisk Lantrel"));
        EXPECT_FALSE(text.isEmpty());
    };
    outlets.exitProcess = [&](int status) {
        steps << QStringLiteral("exit");
        exitStatus = status;
    };
    reportMissingResourceBundle(outlets);

    EXPECT_EQ(steps, (QStringList{QStringLiteral("alert"), QStringLiteral("exit")}));
    EXPECT_EQ(exitStatus, 1);
    // The position stands after the written text, and reading has to start at the beginning.
    std::rewind(errors);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, errors), nullptr);
    EXPECT_STREQ(line, "unable to find bundle named Varnholt_VarnholtDesktop\n");
    std::fclose(errors);
}

}  // namespace
}  // namespace varnholt
