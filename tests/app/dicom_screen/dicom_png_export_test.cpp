// The PNG export of the active image: its guards with their one sentence, the picture as
// displayed (quarter turns, mirroring, inversion), cine stopping in every case, and the
// document's private files that never replace a file unasked.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "canvas/dicom_png_document.h"
#include "dicom_screen/dicom_png_export.h"
#include "support/test_folder.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

/// 3 × 2 pixels of the values x + 3·y (0 … 5), shown through a window over 0 … 5.
DICOMImage ramp() {
    DICOMImage image;
    image.width = 3;
    image.height = 2;
    image.values = std::make_shared<const std::vector<float>>(std::vector<float>{0, 1, 2, 3, 4, 5});
    image.defaultWindow = DICOMWindow{2.5, 6, false, false};
    return image;
}

/// A workspace whose active pane shows the ramp through its window, playing cine.
std::unique_ptr<DICOMWorkspace> showing() {
    auto workspace = std::make_unique<DICOMWorkspace>();
    const DICOMPaneRef pane = workspace->pane(0);
    pane->setImage(ramp());
    pane->setWindow(DICOMWindow{2.5, 6, false, false});
    workspace->setCine(true);
    return workspace;
}

TEST(DICOMPNGExport, EveryGuardGivesTheOneSentenceAndStopsCine) {
    const struct {
        const char* name;
        std::function<void(DICOMWorkspace&)> arrange;
    } cases[] = {
        {"no image", [](DICOMWorkspace& w) { w.pane(0)->setImage(std::nullopt); }},
        {"pane loading", [](DICOMWorkspace& w) { w.pane(0)->setLoading(true); }},
        {"render running", [](DICOMWorkspace& w) { w.setRendering(true); }},
        {"import running", [](DICOMWorkspace& w) { DICOMWorkspaceTestSeam::setBusy(w, true); }},
        {"no quarter turn", [](DICOMWorkspace& w) { w.pane(0)->setRotation(45); }},
    };
    for (const auto& c : cases) {
        const auto workspace = showing();
        c.arrange(*workspace);
        EXPECT_FALSE(encodeActivePNG(*workspace)) << c.name;
        EXPECT_EQ(workspace->error(), kExportNotReady) << c.name;
        EXPECT_FALSE(workspace->cine()) << c.name;
    }
}

/// Where the brightest and the darkest pixel of the exported picture are.
struct Extremes {
    QSize size;
    QPoint brightest;
    QPoint darkest;
};

Extremes exported(const std::function<void(DICOMPane&)>& arrange) {
    const auto workspace = showing();
    arrange(*workspace->pane(0));
    const auto png = encodeActivePNG(*workspace);
    EXPECT_FALSE(workspace->cine());
    EXPECT_FALSE(workspace->error());
    if (!png) return {};
    const QImage image = QImage::fromData(*png, "PNG");
    Extremes result{image.size(), {}, {}};
    int high = -1, low = 256;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey > high) high = grey, result.brightest = {x, y};
            if (grey < low) low = grey, result.darkest = {x, y};
        }
    return result;
}

TEST(DICOMPNGExport, ThePictureIsTheImageAsDisplayed) {
    const struct {
        const char* name;
        std::function<void(DICOMPane&)> arrange;
        QSize size;
        QPoint brightest;  // value 5, at (2, 1) unturned
        QPoint darkest;    // value 0, at (0, 0) unturned
    } cases[] = {
        {"as is", [](DICOMPane&) {}, {3, 2}, {2, 1}, {0, 0}},
        {"turned 90", [](DICOMPane& p) { p.setRotation(90); }, {2, 3}, {0, 2}, {1, 0}},
        {"turned 270", [](DICOMPane& p) { p.setRotation(270); }, {2, 3}, {1, 0}, {0, 2}},
        {"turned 180", [](DICOMPane& p) { p.setRotation(180); }, {3, 2}, {0, 0}, {2, 1}},
        {"mirrored", [](DICOMPane& p) { p.setFlipHorizontal(true); }, {3, 2}, {0, 1}, {2, 0}},
        {"flipped", [](DICOMPane& p) { p.setFlipVertical(true); }, {3, 2}, {2, 0}, {0, 1}},
        {"inverted", [](DICOMPane& p) { p.setInverted(true); }, {3, 2}, {0, 0}, {2, 1}},
    };
    for (const auto& c : cases) {
        const Extremes e = exported(c.arrange);
        EXPECT_EQ(e.size, c.size) << c.name;
        EXPECT_EQ(e.brightest, c.brightest) << c.name;
        EXPECT_EQ(e.darkest, c.darkest) << c.name;
    }
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

QByteArray contentsOf(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DICOMPNGDocument, WritesNewPrivateFilesAndReplacesOnlyWhenAgreed) {
    TestFolder folder("png-document");
    const DICOMPNGDocument document{QByteArray("\x89PNG\r\n\x1a\n picture", 17)};
    const auto path = folder / "Ombrisk-slice.png";
    const QString name = QString::fromStdString(path.string());
    document.write(name, false);
    EXPECT_EQ(contentsOf(path), document.data);
    EXPECT_EQ(modeOf(path), 0600u);

    // An existing file stays as it is unless the user agreed to replace it.
    const DICOMPNGDocument other{QByteArray("other")};
    try {
        other.write(name, false);
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EEXIST);
    }
    EXPECT_EQ(contentsOf(path), document.data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no leftovers
    other.write(name, true);
    EXPECT_EQ(contentsOf(path), other.data);
    EXPECT_EQ(modeOf(path), 0600u);

    // Reading takes a regular file's contents as they stand, and nothing from a folder.
    EXPECT_EQ(DICOMPNGDocument::read(name).data, other.data);
    EXPECT_TRUE(DICOMPNGDocument::read(QString::fromStdString(folder.path().string())).data.isEmpty());
    EXPECT_TRUE(DICOMPNGDocument::read(name + ".missing").data.isEmpty());
    EXPECT_EQ(DICOMPNGDocument::contentTypes(), QStringList{QStringLiteral("image/png")});
}

TEST(DICOMPNGExport, ASaveFailureShowsInTheErrorLineInRussian) {
    TestFolder folder("png-save");
    const auto workspace = showing();
    const QString path = QString::fromStdString((folder / "exists.png").string());
    DICOMPNGDocument{QByteArray("first")}.write(path, false);
    // The file appeared after the dialog had accepted a free name: it is left alone.
    savePNG(*workspace, QByteArray("second"), path, false);
    EXPECT_EQ(workspace->error(), QStringLiteral("Снимок не сохранён: файл с таким именем уже есть."));
    EXPECT_EQ(contentsOf(folder / "exists.png"), QByteArray("first"));
    savePNG(*workspace, QByteArray("second"), QString::fromStdString((folder / "missing" / "a.png").string()), false);
    EXPECT_EQ(workspace->error(), QStringLiteral("Снимок не сохранён: папка не найдена."));
    savePNG(*workspace, QByteArray("second"), QString::fromStdString(folder.path().string()), true);
    EXPECT_TRUE(workspace->error()->startsWith(QStringLiteral("Снимок не сохранён: ")))
        << workspace->error()->toStdString();
    EXPECT_EQ(saveFailure(ENOSPC), QStringLiteral("Снимок не сохранён: на диске не хватает места."));
    EXPECT_EQ(saveFailure(EACCES), QStringLiteral("Снимок не сохранён: нет прав на запись в эту папку."));
}

}  // namespace
}  // namespace varnholt
