// The teaching MRI screen in the program's window over the real root model, as a user
// meets it in the imaging section: the empty card, a lesson loaded by its tile from the
// resource bundle, files opened through the program's NIfTI dialog, failures beside the
// volume on display, the clear button, and the panels' positions across volumes.
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "generated_volumes.h"
#include "nifti_screen/nifti_imaging_view.h"
#include "nifti_screen/slice_panel.h"
#include "opened_addresses.h"
#include "support/russian_locale.h"
#include "shell/nifti_view.h"
#include "shell/window_fixture.h"
#include "theme/action_icon.h"
#include "theme/busy_notice.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

using test::GridVolume;

const char* const kLessonFiles[] = {"mri-lesson.json", "SPIDER29-T2.corvassevolume", "SPIDER29-T1.corvassevolume"};

const QString kWithMatrix = QStringLiteral(
    "Матрица ориентации сохранена. Показаны воксельные оси I/J/K; клиническая ориентация не подтверждена.");
const QString kWithoutMatrix = QStringLiteral("Матрица ориентации отсутствует. Только воксельные оси I/J/K.");

/// Whether `widget` is shown, with every widget above it, inside its window.
bool shown(const QWidget* widget) { return widget && widget->isVisible(); }

class NiftiImagingScreen : public test::WindowFixture {
protected:
    void SetUp() override {
        for (const char* name : kLessonFiles)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VARNHOLT_BUNDLE_DIR "/") + name,
                                    folder->bundle() + u'/' + QLatin1String(name)))
                << name;
        startWindow();
        window->resize(1500, 950);
        model->setSection(LabSection::imaging);
        model->setImagingFormat(QStringLiteral("nifti"));
        QCoreApplication::processEvents();
    }

    NiftiImagingView* screen() const {
        auto* view = qobject_cast<NiftiView*>(dashboard()->shownScreen());
        return view ? view->screen() : nullptr;
    }
    void click(QAbstractButton* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    /// Clicks a lesson tile and waits for the load to end.
    void loadLesson(const char* sequence) {
        click(screen()->lessonTile(QLatin1String(sequence)));
        ASSERT_TRUE(settled());
        QCoreApplication::processEvents();
    }
    /// Opens `path` with "Открыть МРТ" through the program's NIfTI dialog.
    void openFile(const QString& path) {
        dialogs.shown.clear();
        dialogs.answer = {path};
        click(screen()->openButton());
        ASSERT_EQ(dialogs.modes(), std::vector<OpenDialogMode>{OpenDialogMode::niftiVolume});
        EXPECT_FALSE(dialogs.shown.front().multipleSelection);
        ASSERT_TRUE(settled());
        QCoreApplication::processEvents();
    }
    QString generated(const char* name, const GridVolume& grid) const {
        const QString path = folder->path(QLatin1String(name));
        grid.write(path);
        return path;
    }
    QString unreadable() const {
        const QString path = folder->path(QStringLiteral("fake.nii"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a volume\n");
        return path;
    }
    std::vector<QString> captions() const {
        std::vector<QString> result;
        for (int axis = 0; axis < 3; ++axis)
            result.push_back(screen()->panel(axis) ? screen()->panel(axis)->caption()->text() : QString());
        return result;
    }
};

TEST_F(NiftiImagingScreen, WithoutAVolumeShowsTheCardAndTheNotes) {
    NiftiImagingView* view = screen();
    ASSERT_TRUE(view);
    auto* host = qobject_cast<NiftiView*>(dashboard()->shownScreen());
    EXPECT_TRUE(shown(host->dicomButton()));
    EXPECT_TRUE(shown(view->openButton()));
    EXPECT_TRUE(view->openButton()->isEnabled());
    EXPECT_TRUE(shown(view->lessonTile(QStringLiteral("T2"))));
    EXPECT_TRUE(view->lessonTile(QStringLiteral("T2"))->accent());
    EXPECT_FALSE(view->lessonTile(QStringLiteral("T1"))->accent());
    EXPECT_TRUE(shown(view->emptyCard()));
    EXPECT_FALSE(shown(view->volumeBlock()));
    EXPECT_FALSE(shown(view->errorLine()));
    EXPECT_FALSE(shown(view->progress()));
    for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(view->panel(axis));
    bool statement = false;
    for (const QLabel* label : view->findChildren<QLabel*>())
        statement |=
            label->isVisible() && label->text().startsWith(QStringLiteral(
                                      "Просмотр срезов реализован. Учебная SPIDER 29 содержит настоящие изображения"));
    EXPECT_TRUE(statement);

    // "Источник" opens the dataset's record in the browser.
    test::OpenedAddresses opened;
    click(view->sourceLink());
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("https://zenodo.org/records/10159290"))});
}

TEST_F(NiftiImagingScreen, TheT2TileLoadsTheLessonFromTheBundle) {
    click(screen()->lessonTile(QStringLiteral("T2")));
    // Loading: the progress line, and nothing that starts another load can be pressed.
    EXPECT_TRUE(shown(screen()->progress()));
    EXPECT_FALSE(screen()->openButton()->isEnabled());
    EXPECT_FALSE(screen()->lessonTile(QStringLiteral("T2"))->isEnabled());
    EXPECT_FALSE(screen()->lessonTile(QStringLiteral("T1"))->isEnabled());
    EXPECT_TRUE(shown(screen()->emptyCard()));  // until the volume arrives
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();

    NiftiImagingView* view = screen();
    ASSERT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
    EXPECT_FALSE(shown(view->progress()));
    EXPECT_TRUE(view->openButton()->isEnabled());
    EXPECT_TRUE(shown(view->volumeBlock()));
    EXPECT_FALSE(shown(view->emptyCard()));
    EXPECT_EQ(view->provenanceLine()->text(), model->volumeProvenance());
    EXPECT_TRUE(view->provenanceLine()->text().startsWith(QStringLiteral("Открытый учебный случай SPIDER 29 · T2 · ")));
    EXPECT_EQ(view->gridLine()->text(), QStringLiteral("40 × 96 × 80 · 3.50 × 1.00 × 1.00 мм"));
    EXPECT_EQ(view->orientationLine()->text(), kWithMatrix);
    EXPECT_EQ(captions(), (std::vector<QString>{QStringLiteral("Ось I · 20/40"), QStringLiteral("Ось J · 48/96"),
                                                QStringLiteral("Ось K · 40/80")}));
    EXPECT_EQ(view->panel(0)->planeCaption()->text(), QStringLiteral("Planum sagittale · сагиттальная (по NIfTI)"));
    EXPECT_EQ(view->panel(1)->planeCaption()->text(), QStringLiteral("Planum coronale · фронтальная (по NIfTI)"));
    EXPECT_EQ(view->panel(2)->planeCaption()->text(), QStringLiteral("Planum transversum · аксиальная (по NIfTI)"));
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(shown(view->panel(axis)->band()));
    EXPECT_TRUE(shown(view->clearButton()));
}

TEST_F(NiftiImagingScreen, OpensAFileAndKeepsItBesideALaterFailure) {
    const test::RussianLocale russian;  // decimal points all the same
    openFile(generated("grid.nii", GridVolume{{256, 256, 15}, {0.7f, 0.7f, 4.0f}}));
    NiftiImagingView* view = screen();
    ASSERT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
    EXPECT_EQ(view->gridLine()->text(), QStringLiteral("256 × 256 × 15 · 0.70 × 0.70 × 4.00 мм"));
    EXPECT_EQ(view->provenanceLine()->text(), QStringLiteral("Локально импортированное исследование · связь с "
                                                             "карточкой и клиническое заключение проверяет врач"));
    EXPECT_EQ(view->orientationLine()->text(), kWithoutMatrix);
    EXPECT_EQ(captions(), (std::vector<QString>{QStringLiteral("Ось I · 128/256"), QStringLiteral("Ось J · 128/256"),
                                                QStringLiteral("Ось K · 8/15")}));
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(view->panel(axis)->planeCaption()->text(),
                  QStringLiteral("Воксельная плоскость · ориентация не задана"));
    const SlicePanel* first = view->panel(2);
    const QString provenance = view->provenanceLine()->text();

    // A failing second import: the first volume stays with its lines and panels.
    openFile(unreadable());
    ASSERT_TRUE(model->volumeError());
    EXPECT_TRUE(shown(view->errorLine()));
    EXPECT_EQ(view->errorLine()->text(), *model->volumeError());
    EXPECT_EQ(view->errorLine()->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));
    EXPECT_TRUE(shown(view->volumeBlock()));
    EXPECT_EQ(view->panel(2), first);
    EXPECT_EQ(view->gridLine()->text(), QStringLiteral("256 × 256 × 15 · 0.70 × 0.70 × 4.00 мм"));
    EXPECT_EQ(view->provenanceLine()->text(), provenance);

    // A later load that succeeds takes the error line away.
    loadLesson("T1");
    EXPECT_FALSE(shown(view->errorLine()));
    EXPECT_EQ(view->gridLine()->text(), QStringLiteral("40 × 96 × 80 · 3.50 × 1.00 × 1.00 мм"));
}

TEST_F(NiftiImagingScreen, ClearingBringsBackTheCardAndKeepsTheError) {
    loadLesson("T2");
    openFile(unreadable());
    ASSERT_TRUE(model->volumeError());
    const QString error = *model->volumeError();
    const QString provenance = model->volumeProvenance();
    NiftiImagingView* view = screen();
    click(view->clearButton());
    EXPECT_FALSE(model->volume());
    EXPECT_TRUE(shown(view->emptyCard()));
    EXPECT_FALSE(shown(view->volumeBlock()));
    EXPECT_TRUE(shown(view->errorLine()));
    EXPECT_EQ(view->errorLine()->text(), error);
    EXPECT_EQ(model->volumeProvenance(), provenance);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(view->panel(axis));
}

TEST_F(NiftiImagingScreen, PanelsKeepTheirPlaceAcrossVolumesAndStartAgainAfterAClear) {
    openFile(generated("sixteen.nii", GridVolume{{8, 8, 16}}));
    NiftiImagingView* view = screen();
    EXPECT_EQ(captions()[2], QStringLiteral("Ось K · 8/16"));
    QSlider* k = view->panel(2)->slider();
    k->setValue(k->maximum());
    EXPECT_EQ(captions()[2], QStringLiteral("Ось K · 16/16"));

    openFile(generated("fifteen.nii", GridVolume{{8, 8, 15}}));
    EXPECT_EQ(view->panel(2)->fraction(), 1.0);
    EXPECT_EQ(captions(), (std::vector<QString>{QStringLiteral("Ось I · 4/8"), QStringLiteral("Ось J · 4/8"),
                                                QStringLiteral("Ось K · 15/15")}));

    click(view->clearButton());
    openFile(generated("fifteen.nii", GridVolume{{8, 8, 15}}));
    EXPECT_EQ(view->panel(2)->fraction(), 0.5);
    EXPECT_EQ(captions()[2], QStringLiteral("Ось K · 8/15"));
}

TEST_F(NiftiImagingScreen, ACancelledDialogChangesNothing) {
    loadLesson("T2");
    const auto volume = model->volume();
    dialogs.answer = {};
    click(screen()->openButton());
    EXPECT_EQ(dialogs.modes(), std::vector<OpenDialogMode>{OpenDialogMode::niftiVolume});
    EXPECT_FALSE(model->importingVolume());
    EXPECT_FALSE(model->openVolumeRequested());
    EXPECT_EQ(model->volume(), volume);
    EXPECT_FALSE(model->volumeError());
}

}  // namespace
}  // namespace varnholt
