// The import of a label mask file written by nibabel: the importer, the read on the field
// source (rendering pauses meanwhile, a second pick replaces the first), the confirmation,
// the install under a new revision and the return to the teaching mask, and every file the
// reader refuses leaving the field as it was.
#include <sys/stat.h>

#include <QSignalSpy>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "field_source_gate.h"
#include "field_stage_fixture.h"
#include "support/file_bytes.h"
#include "support/label_nifti_file.h"
#include "support/shorter_attribute_file.h"
#include "support/test_folder.h"

namespace varnholt::test {
namespace {

namespace fs = std::filesystem;

// Goes before the reason of a refused read. The tests join the two without a separator and compare
// the whole warning, so the trailing space counts.
const QString kNotInstalled = QStringLiteral("Новая маска не применена. ");
const QString kNotAMaskFile = QStringLiteral("Выберите несжатую маску NIfTI-1 .nii до 512 МиБ.");
const QString kNotOneToOne = QStringLiteral("Геометрия маски не совпадает с серией DICOM один к одному.");
const QString kOnlyBackground = QStringLiteral("В маске только фон. Ожидаются метки 1…255.");
// Expected when the bytes run out while the read is under way; a file already too short when its
// read begins gives kBadLayout instead.
const QString kSizeChanged = QStringLiteral("Размер файла изменился.");
const QString kBadLayout = QStringLiteral("Проверьте длину файла, bitpix и vox_offset. Нужен NIfTI-1 без расширений.");

/// The doctor's labels over the ball: 3 at its centre, and 7, 12, 40 and 250 in four
/// small balls about it.
std::vector<std::uint8_t> doctorsLabels() {
    std::vector<std::uint8_t> labels(ballField().values->size(), 0);
    // The centres lie at least 8 mm apart and each ball has a radius of 2 mm, so none overwrites
    // another and all five labels survive.
    const struct {
        DICOMVector center;
        std::uint8_t label;
    } balls[] = {{kBallCenter, 3}, {{6, 6, 6}, 7}, {{18, 18, 18}, 12}, {{6, 18, 12}, 40}, {{18, 6, 12}, 250}};
    for (const auto& ball : balls) {
        const std::vector<std::uint8_t> one = ballMask(ballField(), ball.center, 2, ball.label);
        // Copies just the ball's own voxels; copying its background too would erase the balls laid
        // down before it.
        for (std::size_t v = 0; v < labels.size(); ++v)
            if (one[v]) labels[v] = one[v];
    }
    return labels;
}

// Adds mask files and a gate to the stage fixture. Reads and renders share the field source, so a
// render held at the gate keeps a picked file waiting, and a test can act between the pick and the
// read.
class FieldStageImport : public FieldStageTest {
protected:
    /// The inputs of a field with the teaching mask (labels 1 and 201) in the study.
    static FieldStageInputs teachingInputs() {
        FieldStageInputs inputs = studyInputs();
        inputs.preparation = labelledPreparation();
        return inputs;
    }
    /// The teaching field whose renders wait at the gate, so that a render can hold the
    /// field source busy.
    void openGated() {
        // The gated render has to be in the inputs before open(), which hands them to the stage it
        // makes.
        FieldStageInputs inputs = teachingInputs();
        inputs.render = gatedRender(gate, false);
        open(inputs);
    }
    /// Closes the gate, lets the render wait run out and waits until the render holds the
    /// source.
    void holdTheSource() {
        // The order matters: the gate closes before the wait runs out, or the render could slip
        // through, and the calls are counted before it too. Counted afterwards, the new render
        // might already be included, and reached(calls + 1) would wait for one more that never
        // comes.
        gate->close();
        const int calls = gate->calls();
        debounce->pass(FieldStage::kRenderDelay);
        ASSERT_TRUE(gate->reached(calls + 1));
    }
    /// The doctor's mask file on the ball's grid.
    fs::path doctorsFile(const std::string& name = "mask.nii") const {
        const fs::path file = folder / name;
        // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(writeLabelNIfTI(file, ballField(), doctorsLabels()));
        return file;
    }
    /// Picks the file and waits until its read has ended.
    bool read(const fs::path& file) {
        // The pick sets `reading` before it returns, so the wait cannot end before the read has
        // begun. True means just that the read ended, accepted or refused; the caller tells which
        // from `pending` or the warning.
        stage->importChosen(file);
        return spinUntil([&] { return !stage->import().reading; });
    }

    TestFolder folder{currentTestName()};
    std::shared_ptr<SourceGate> gate = std::make_shared<SourceGate>(true);
};

// Follows one pick from the button to the pending mask: the importer opens once the preparation is
// there, the request is withdrawn during the read, and the mask read then waits beside the
// teaching mask without replacing it.
TEST_F(FieldStageImport, AMatchingFileWaitsForTheConfirmationWithItsLabelCount) {
    make(teachingInputs());
    stage->presentImport();  // the button waits for the preparation
    EXPECT_FALSE(stage->import().presented);
    ASSERT_TRUE(prepared());
    stage->toggleReview();
    stage->presentImport();
    EXPECT_TRUE(stage->import().presented);
    EXPECT_TRUE(stage->panels().rightPanel);
    EXPECT_FALSE(stage->panels().reviewOpen);

    const FieldSettings before = stage->settings();
    const fs::path file = doctorsFile();
    // Created after the importer was opened, so that it counts from the pick on. The
    // presentImport() refused during the read must not signal either, or the count of 2 below
    // would fail.
    QSignalSpy imports(stage.get(), &FieldStage::importChanged);
    stage->importChosen(file);
    EXPECT_FALSE(stage->import().presented);
    EXPECT_EQ(stage->import().reading, file);
    EXPECT_FALSE(stage->request());
    stage->presentImport();  // and for the read
    EXPECT_FALSE(stage->import().presented);
    ASSERT_TRUE(spinUntil([&] { return !stage->import().reading; }));

    ASSERT_TRUE(stage->import().pending);
    EXPECT_EQ(stage->import().pending->labels.size(), 5u);
    EXPECT_EQ(*stage->import().pending->mask, doctorsLabels());
    EXPECT_EQ(imports.count(), 2);  // the pick, then the mask read
    EXPECT_FALSE(stage->notices().importWarning);
    EXPECT_EQ(stage->settings(), before);
    // The request withdrawn at the pick is back, with the same settings as before it.
    EXPECT_EQ(stage->request(), before);
    EXPECT_EQ(stage->prep()->mask->labels.size(), 2u);  // still the teaching mask
}

TEST_F(FieldStageImport, ConfirmingInstallsTheMaskAndInstallingNoneRestoresTheTeachingMask) {
    open(teachingInputs());
    ASSERT_TRUE(rendered());
    ASSERT_TRUE(read(doctorsFile()));
    // Switched off so that the check below shows the confirmation turning it on again.
    editSettings(*stage, [](FieldSettings& settings) { settings.nativeMask = false; });
    QSignalSpy labels(stage.get(), &FieldStage::selectedLabelChanged);
    QSignalSpy preps(stage.get(), &FieldStage::prepChanged);

    stage->confirmImport();
    EXPECT_FALSE(stage->import().pending);
    const FieldSettings& settings = stage->settings();
    ASSERT_TRUE(settings.maskRevision);
    EXPECT_TRUE(settings.nativeMask);
    const MRISegmentation& installed = *stage->prep()->mask;
    EXPECT_EQ(*installed.mask, doctorsLabels());
    // The teaching preparation had set a target on its disc; a mask from a file comes without one.
    EXPECT_FALSE(stage->prep()->target);
    // The teaching preparation is kept apart from the installed one; install(std::nullopt) further
    // down goes back to it.
    EXPECT_EQ(stage->original()->mask->labels.size(), 2u);
    EXPECT_EQ(stage->selectedLabel(), 3);  // the smallest label
    EXPECT_EQ(labels.count(), 1);
    EXPECT_EQ(preps.count(), 1);
    EXPECT_EQ(settings.scope, FieldMode::study);
    EXPECT_EQ(settings.visible, std::set<FieldLayer>{FieldLayer::mask(3)});
    EXPECT_EQ(settings.center, installed.stats.at(3).center);
    EXPECT_TRUE(stage->panels().rightPanel);
    // The hue is the label times 137 degrees, wrapped at 360: label 3 gives 411, so 51°, and label
    // 250 gives 34250, so 50°. The product is computed as int, so the 8-bit label does not
    // overflow.
    for (const std::uint8_t label : {3, 250})
        EXPECT_EQ(settings.color(FieldLayer::mask(label)), FieldColor::hsb((label * 137 % 360) / 360.0, 0.63, 0.95));
    EXPECT_TRUE(stage->reconstructionCaption().contains(QStringLiteral("внешняя разметка .nii")))
        << stage->reconstructionCaption().toStdString();
    ASSERT_TRUE(rendered());
    EXPECT_EQ(stage->display().visibleParts, std::set<FieldLayer>{FieldLayer::mask(3)});

    stage->install(std::nullopt);
    EXPECT_FALSE(stage->settings().maskRevision);
    // Compares the voxels themselves, not the pointers that hold them.
    EXPECT_EQ(*stage->prep()->mask->mask, *stage->original()->mask->mask);
    EXPECT_EQ(stage->prep()->target, stage->original()->target);
    EXPECT_EQ(stage->selectedLabel(), 201);
    EXPECT_EQ(stage->settings().center, *stage->original()->target);
    EXPECT_EQ(stage->settings().radius, 54);
    // The settings name four layers although the teaching mask holds just labels 1 and 201; the
    // render below therefore shows two parts.
    EXPECT_EQ(stage->settings().visible, (std::set<FieldLayer>{FieldLayer::mask(1), FieldLayer::mask(2),
                                                               FieldLayer::mask(201), FieldLayer::mask(202)}));
    ASSERT_TRUE(rendered());
    EXPECT_EQ(stage->display().visibleParts, (std::set<FieldLayer>{FieldLayer::mask(1), FieldLayer::mask(201)}));
}

TEST_F(FieldStageImport, WithoutAPreparedMaskInstallingNoneCentresOnTheOpeningPoint) {
    open(studyInputs());  // the ball has no teaching mask
    // Moves the centre off the opening point first, so that the return to it can be seen.
    stage->focus({5, 5, 5}, true);
    stage->install(std::nullopt);
    EXPECT_EQ(stage->settings().center, kBallCenter);
    // With no labels to show, the field falls back to the signal layer.
    EXPECT_EQ(stage->settings().visible, std::set<FieldLayer>{FieldLayer::signal()});
    EXPECT_FALSE(stage->prep()->mask);
}

TEST_F(FieldStageImport, DismissingTheConfirmationOrTheImporterChangesNothing) {
    open(teachingInputs());
    ASSERT_TRUE(read(doctorsFile()));
    const FieldSettings settings = stage->settings();
    stage->dismissImport();
    EXPECT_FALSE(stage->import().pending);
    EXPECT_EQ(stage->settings(), settings);
    EXPECT_EQ(stage->prep()->mask->labels.size(), 2u);
    EXPECT_EQ(stage->selectedLabel(), 201);
    stage->confirmImport();  // nothing left to install
    EXPECT_FALSE(stage->settings().maskRevision);

    stage->presentImport();
    stage->importDismissed();
    EXPECT_EQ(stage->import(), FieldImport());
    EXPECT_FALSE(stage->notices().importWarning);
    stage->presentImport();
    // Unlike a dismissal, which stays silent, a failed importer leaves a warning; both reset the
    // import state to its default.
    stage->importFailed();
    EXPECT_EQ(stage->import(), FieldImport());
    EXPECT_EQ(stage->notices().importWarning, QStringLiteral("Не удалось открыть выбранный файл."));
    EXPECT_EQ(stage->settings(), settings);

    // The next pick clears the warning.
    stage->importChosen(doctorsFile());
    // Checked without waiting for the read: the warning goes at the pick itself, not when the new
    // file turns out to be good.
    EXPECT_FALSE(stage->notices().importWarning);
}

TEST_F(FieldStageImport, AFileTheReaderRefusesKeepsTheFieldAsItWas) {
    // The same 24³ grid moved by half a millimetre along x, so voxel count and labels fit and the
    // position alone is wrong.
    const DICOMVolume shifted = ballVolume(24, kBallCenter, FieldAxes{.origin = {0.5, 0, 0}});
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // A reference, so a row must name a QString that outlives the table, such as the constants
        // above; a temporary would be gone by the time the loop reads it.
        const QString& sentence;
    };
    // The 351-byte file is one byte short of the 352 that precede the voxels in a single-file
    // NIfTI-1: a 348-byte header and four extension bytes. The FIFO has no writer, and opening one
    // normally blocks, so a reader that waited for it would let read() time out.
    std::vector<Case> cases = {
        {"grid.nii", [&](const fs::path& f) { ASSERT_TRUE(writeLabelNIfTI(f, shifted, doctorsLabels())); },
         kNotOneToOne},
        {"351.nii", [](const fs::path& f) { writeBytes(f, std::string(351, '\0')); }, kNotAMaskFile},
        {"mask.nii.gz", [](const fs::path& f) { ASSERT_TRUE(writeLabelNIfTI(f, ballField(), doctorsLabels())); },
         kNotAMaskFile},
        {"fifo.nii", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, kNotAMaskFile},
        {"background.nii",
         [](const fs::path& f) {
             ASSERT_TRUE(writeLabelNIfTI(f, ballField(), std::vector<std::uint8_t>(ballField().values->size(), 0)));
         },
         kOnlyBackground},
    };
    open(teachingInputs());
    ASSERT_TRUE(rendered());
    // A file whose bytes run out before its size during the read, as when another program
    // shortens it meanwhile (a system without such a kernel file goes without this row).
    const std::optional<fs::path> attribute =
        attributeFileShorterThanItsSize(kFieldMaskMinimumBytes, kFieldMaskMaximumBytes);
    // The link gives the kernel's file a name ending in .nii while its contents stay where they
    // are.
    if (attribute)
        cases.push_back({"changed.nii", [&](const fs::path& f) { fs::create_symlink(*attribute, f); }, kSizeChanged});
    const FieldSettings settings = stage->settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        c.make(file);
        ASSERT_TRUE(read(file));
        EXPECT_EQ(stage->notices().importWarning, kNotInstalled + c.sentence);
        EXPECT_FALSE(stage->import().pending);
        EXPECT_EQ(stage->settings(), settings);
        EXPECT_EQ(stage->prep()->mask->labels.size(), 2u);
        // A refused read also restores the request, unchanged, so the picture already rendered
        // still answers it.
        EXPECT_EQ(stage->request(), settings);
    }
}

TEST_F(FieldStageImport, AFileShortenedBeforeItsReadIsRefused) {
    openGated();
    holdTheSource();
    const fs::path file = doctorsFile();
    stage->importChosen(file);
    // Done after the pick and before the gate opens, while the held render keeps the read from
    // starting. The voxels lose their last 100 bytes, and the header still promises the full
    // length.
    fs::resize_file(file, fs::file_size(file) - 100);
    gate->open();
    ASSERT_TRUE(spinUntil([&] { return !stage->import().reading; }));
    EXPECT_EQ(stage->notices().importWarning, kNotInstalled + kBadLayout);
    EXPECT_FALSE(stage->import().pending);
    EXPECT_EQ(stage->prep()->mask->labels.size(), 2u);
}

TEST_F(FieldStageImport, TheSameFileInstalledTwiceRendersTwice) {
    open(teachingInputs());
    const fs::path file = doctorsFile();
    std::vector<UUID> revisions;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(read(file));
        stage->confirmImport();
        // Read after the confirmation, so the difference counts the render of this installation
        // alone. In the second round the voxels are the same as in the first, and the new revision
        // is what makes the request differ.
        const int fires = debounce->fires;
        ASSERT_TRUE(rendered());
        EXPECT_EQ(debounce->fires, fires + 1);
        revisions.push_back(*stage->display().displayed->maskRevision);
    }
    EXPECT_NE(revisions[0], revisions[1]);
}

TEST_F(FieldStageImport, ASecondPickCancelsTheFirstReadSilently) {
    openGated();
    holdTheSource();
    const fs::path refused = folder / "351.nii";
    // A file that would be refused goes first: if its read were not dropped, it would raise a
    // warning and the spy would count it.
    writeBytes(refused, std::string(351, '\0'));
    QSignalSpy notices(stage.get(), &FieldStage::noticesChanged);
    stage->importChosen(refused);
    const fs::path file = doctorsFile();
    stage->importChosen(file);
    EXPECT_EQ(stage->import().reading, file);
    gate->open();
    ASSERT_TRUE(spinUntil([&] { return !stage->import().reading; }));
    // The second read may end before the first reply has been dealt with; draining makes sure that
    // a late warning would have arrived before the checks below.
    ASSERT_TRUE(drained());
    ASSERT_TRUE(stage->import().pending);
    EXPECT_EQ(*stage->import().pending->mask, doctorsLabels());
    EXPECT_FALSE(stage->notices().importWarning);
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(FieldStageImport, NoRenderStartsWhileAFileIsReadAndTheNextUsesTheSettingsOfThatMoment) {
    openGated();
    holdTheSource();
    // Counted once the held render has used up its own wait, so that a start caused by the pick or
    // by the two edits would show.
    const int starts = debounce->starts;
    stage->importChosen(doctorsFile());
    EXPECT_FALSE(debounce->waiting());
    editSettings(*stage, [](FieldSettings& settings) { settings.level = 42; });
    editSettings(*stage, [](FieldSettings& settings) { settings.radius = 40; });
    EXPECT_FALSE(debounce->waiting());
    EXPECT_EQ(debounce->starts, starts);
    EXPECT_FALSE(stage->request());

    gate->open();
    ASSERT_TRUE(spinUntil([&] { return !stage->import().reading; }));
    // The end of the read starts the wait by itself, and the one render that follows carries both
    // edits.
    EXPECT_TRUE(debounce->waiting());
    ASSERT_TRUE(rendered());
    EXPECT_EQ(stage->display().displayed->level, 42);
    EXPECT_EQ(stage->display().displayed->radius, 40);
}

TEST(LabelNIfTIFile, ReadsBackVoxelForVoxelOnAReversedObliqueGrid) {
    const TestFolder folder(currentTestName());
    const double c = std::cos(0.3), s = std::sin(0.3);
    // The steps are perpendicular, with spacings of 2, 0.8 and 1.5 mm. The x index runs down the
    // patient z axis and the other two are turned by 0.3 rad in the xy plane, so a writer or
    // reader that mixed up axes or signs would fail the match.
    const DICOMVolume grid = fieldVolume(
        5, 4, 3, [](int, int, int) { return 1.0f; },
        FieldAxes{.origin = {30, -20, 7},
                  .xStep = {0, 0, -2},
                  .yStep = {c * 0.8, s * 0.8, 0},
                  .zStep = {s * 1.5, -c * 1.5, 0}});
    std::vector<std::uint8_t> labels(60);
    // One step along x, y or z moves the index by 1, 5 or 20, none a multiple of 7, so
    // neighbouring voxels differ along each axis and a shifted or swapped grid shows.
    for (std::size_t v = 0; v < labels.size(); ++v) labels[v] = static_cast<std::uint8_t>(v % 7);
    ASSERT_TRUE(writeLabelNIfTI(folder / "grid.nii", grid, labels));
    EXPECT_EQ(*readFieldMask(folder / "grid.nii", grid).mask, labels);
    // One label fewer than the 5 × 4 × 3 = 60 voxels: the writer reports failure.
    EXPECT_FALSE(writeLabelNIfTI(folder / "short.nii", grid, std::vector<std::uint8_t>(59)));
}

}  // namespace
}  // namespace varnholt::test
