// The NIfTI view of the imaging section: a volume given with "--volume" that cannot be read
// shows its error where the volume would be, in the error colour; a volume that was read
// shows the view's note.
#include <QLabel>

#include "shell/window_fixture.h"

namespace varnholt {
namespace {

/// The visible label under `root` that reads `text`; null when there is none.
QLabel* labelReading(const QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return label;
    return nullptr;
}

class NiftiViewOnStart : public test::WindowFixture {};

TEST_F(NiftiViewOnStart, AVolumeThatCannotBeReadShowsItsError) {
    const struct {
        const char* what;
        std::function<QString(NiftiViewOnStart&)> file;
        bool readable;
    } cases[] = {
        {"a text file named .nii",
         [](NiftiViewOnStart& t) {
             const QString path = t.folder->path(QStringLiteral("fake.nii"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("this is not a volume\n");
             return path;
         },
         false},
        {"a missing file", [](NiftiViewOnStart& t) { return t.folder->path(QStringLiteral("missing.nii")); }, false},
        {"a NIfTI-1 volume", [](NiftiViewOnStart& t) { return t.niftiFile(); }, true},
    };
    const QString note = QStringLiteral("Экран этого раздела появится в следующей версии программы.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeWindow();
        startWindow();
        window->runStartupTask({QStringLiteral("varnholt"), QStringLiteral("--volume"), c.file(*this)});
        ASSERT_TRUE(test::spinUntil([&] { return model->imagingFormat() == QStringLiteral("nifti"); }));
        ASSERT_TRUE(settled());
        QCoreApplication::processEvents();
        const QWidget* view = dashboard()->shownScreen();
        ASSERT_EQ(view->objectName(), QStringLiteral("niftiImaging"));
        if (c.readable) {
            EXPECT_FALSE(model->volumeError());
            EXPECT_TRUE(labelReading(view, note));
            continue;
        }
        ASSERT_TRUE(model->volumeError());
        ASSERT_FALSE(model->volumeError()->isEmpty());
        const QLabel* error = labelReading(view, *model->volumeError());
        ASSERT_TRUE(error) << model->volumeError()->toStdString();
        EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));
        EXPECT_FALSE(labelReading(view, note));
    }
}

}  // namespace
}  // namespace varnholt
