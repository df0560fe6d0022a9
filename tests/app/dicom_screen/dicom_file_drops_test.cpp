// File drops on the DICOM screen: which URLs are taken, when a drop is refused, and that
// one drop is one request to open.
#include <gtest/gtest.h>

#include <QMimeData>

#include <filesystem>
#include <vector>

#include "dicom_screen/dicom_file_drops.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;

QMimeData* withUrls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST(DICOMFileDrops, OnlyLocalFilesAndFoldersAreTaken) {
    const struct {
        const char* name;
        QList<QUrl> urls;
        std::vector<fs::path> taken;
    } cases[] = {
        {"files and a folder in order",
         {QUrl::fromLocalFile("/data/a.dcm"), QUrl::fromLocalFile("/data/study"), QUrl::fromLocalFile("/b.zip")},
         {"/data/a.dcm", "/data/study", "/b.zip"}},
        {"a link from a browser", {QUrl("https://pacs.example.org/study.zip")}, {}},
        {"mixed",
         {QUrl("http://192.168.1.2/a.dcm"), QUrl::fromLocalFile("/data/a b.dcm"), QUrl("ftp://x/y")},
         {"/data/a b.dcm"}},
        {"a file URL without a path", {QUrl("file:")}, {}},
        {"non-ASCII names", {QUrl::fromLocalFile(QStringLiteral("/данные/снимок.dcm"))}, {"/данные/снимок.dcm"}},
    };
    for (const auto& c : cases) EXPECT_EQ(droppedLocations(c.urls), c.taken) << c.name;
}

TEST(DICOMFileDrops, RefusedWhileBusyOrWithTheFieldShownElseOneOpen) {
    const QList<QUrl> mixed{QUrl::fromLocalFile("/data/study"), QUrl::fromLocalFile("/data/a.dcm"),
                            QUrl("https://example.org/b.dcm")};
    const struct {
        const char* name;
        QList<QUrl> urls;
        bool busy;
        bool field;
        bool accepted;
        std::vector<std::vector<fs::path>> opened;
    } cases[] = {
        {"folder and file together", mixed, false, false, true, {{"/data/study", "/data/a.dcm"}}},
        {"while an import runs", mixed, true, false, false, {}},
        {"while the 3D field is shown", mixed, false, true, false, {}},
        {"nothing local: an empty list", {QUrl("https://example.org/b.dcm")}, false, false, true, {{}}},
        {"no URLs at all", {}, false, false, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<fs::path>> opened;
        const std::unique_ptr<QMimeData> data(withUrls(c.urls));
        EXPECT_EQ(dropFiles(*data, c.busy, c.field, [&](std::vector<fs::path> l) { opened.push_back(l); }), c.accepted)
            << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

}  // namespace
}  // namespace varnholt
