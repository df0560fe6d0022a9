// The NIfTI view of the imaging section: a volume given with "--volume" that cannot be read
// shows its error on the teaching MRI screen, in the error colour, above the empty card; a
// volume that was read is shown there.
#include <QLabel>

#include "nifti_screen/nifti_imaging_view.h"
#include "shell/nifti_view.h"
#include "shell/window_fixture.h"

namespace varnholt {
namespace {

class NiftiViewOnStart : public test::WindowFixture {};

// Runs each file through a newly started window: two that cannot be read and one that can, so the
// error display is checked both present and absent.
TEST_F(NiftiViewOnStart, AVolumeThatCannotBeReadShowsItsError) {
    const struct {
        const char* what;
        // A function, not a ready path: it is called after startWindow() in each round, so the
        // file is made in the folder of the window under test.
        std::function<QString(NiftiViewOnStart&)> file;
        bool readable;
    } cases[] = {
        {"a text file named .nii",
         [](NiftiViewOnStart& t) {
             const QString path = t.folder->path(QStringLiteral("fake.nii"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // The QFile closes as the lambda returns, so the text is on disk before the startup
             // task reads it.
             file.write("this is not a volume\n");
             return path;
         },
         false},
        {"a missing file", [](NiftiViewOnStart& t) { return t.folder->path(QStringLiteral("missing.nii")); }, false},
        {"a NIfTI-1 volume", [](NiftiViewOnStart& t) { return t.niftiFile(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round begins with a fresh model, so an error left by one file cannot be taken for
        // the result of the next.
        closeWindow();
        startWindow();
        // The list is shaped like a command line, with the program's name first and the option and
        // its file after it.
        window->runStartupTask({QStringLiteral("varnholt"), QStringLiteral("--volume"), c.file(*this)});
        // The switch to "nifti" comes for unreadable files too. It is waited for before settled(),
        // so that the wait does not end before the task has begun.
        ASSERT_TRUE(test::spinUntil([&] { return model->imagingFormat() == QStringLiteral("nifti"); }));
        ASSERT_TRUE(settled());
        QCoreApplication::processEvents();
        const auto* view = qobject_cast<NiftiView*>(dashboard()->shownScreen());
        ASSERT_TRUE(view);
        ASSERT_EQ(view->objectName(), QStringLiteral("niftiImaging"));
        const NiftiImagingView* screen = view->screen();
        // A good volume leaves no error in the model, hides the error line and shows the volume
        // block; the checks after this branch are for the failures only.
        if (c.readable) {
            EXPECT_FALSE(model->volumeError());
            EXPECT_FALSE(screen->errorLine()->isVisible());
            EXPECT_TRUE(screen->volumeBlock()->isVisible());
            continue;
        }
        // The error must exist before it is dereferenced, and must not be empty, or the line would
        // be visible with nothing to read.
        ASSERT_TRUE(model->volumeError());
        ASSERT_FALSE(model->volumeError()->isEmpty());
        const QLabel* error = screen->errorLine();
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), *model->volumeError());
        EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));
        EXPECT_TRUE(screen->emptyCard()->isVisible());
    }
}

}  // namespace
}  // namespace varnholt
