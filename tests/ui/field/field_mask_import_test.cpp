// The mask import through the field's screen: a label file written by nibabel picked in
// the file dialog, the confirmation that names its labels, installing it or leaving the
// field as it was, and a file the reader refuses.
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "field/field_caption_overlay.h"
#include "field/field_layer_list.h"
#include "field/field_layer_row.h"
#include "field/field_mask_section.h"
#include "field/field_probe_strip.h"
#include "field/field_review_frame.h"
#include "field/field_scene_view.h"
#include "field/field_signal_section.h"
#include "review/mri_review_panel.h"
#include "support/label_nifti_file.h"
#include "support/test_folder.h"

namespace varnholt::test {
namespace {

/// Five labels on the ball's grid: slabs of slices 2…4, 6…8, 10…12, 14…16 and 18…20.
std::vector<std::uint8_t> fiveLabels(const DICOMVolume& volume) {
    const auto [nx, ny, nz] = volume.dimensions;
    std::vector<std::uint8_t> labels(static_cast<std::size_t>(nx * ny * nz), 0);
    const std::uint8_t names[] = {1, 2, 3, 7, 12};
    for (int z = 0; z < nz; ++z)
        if (z >= 2 && z % 4 != 1 && z <= 20)
            for (int v = 0; v < nx * ny; ++v) labels[static_cast<std::size_t>(v + nx * ny * z)] = names[(z - 2) / 4];
    return labels;
}

class FieldMaskImport : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.fixture().prepare());
        ASSERT_TRUE(writeLabelNIfTI(file, ballStudy(), fiveLabels(ballStudy())));
    }

    /// Picks the file and waits for the confirmation.
    QMessageBox* confirmation() {
        frame.pick(file);
        if (!frame.read()) return nullptr;
        QMessageBox* box = frame.dialogs().confirmation();
        return box && box->isVisible() ? box : nullptr;
    }

    FieldMaskSection& maskSection() { return *frame.view().layerList()->signalSection()->maskSection(); }

    TestFolder folder{currentTestName()};
    std::filesystem::path file = folder.path() / "labels.nii";
    ReviewFrame frame;
};

TEST_F(FieldMaskImport, TheSameSeriesInstallsTheMaskAfterTheConfirmation) {
    QMessageBox* box = confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Подтвердите источник маски"));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Сетка совпала. Меток в файле · 5. По координатам")))
        << box->text().toStdString();
    EXPECT_EQ(frame.rightColumn(), "layers");
    // Return presses neither button: only a deliberate choice installs the mask.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(frame.stage().settings().maskRevision.has_value());

    QTest::mouseClick(frame.dialogs().confirmButton(), Qt::LeftButton);
    EXPECT_EQ(frame.dialogs().confirmation(), nullptr);
    EXPECT_TRUE(frame.stage().settings().maskRevision.has_value());
    ASSERT_TRUE(frame.stage().prep()->mask.has_value());
    EXPECT_EQ(frame.stage().prep()->mask->labels.size(), 5u);
    EXPECT_EQ(frame.stage().selectedLabel(), 1);
    // The layer list shows the file's labels as its rows, once it has followed the stage.
    QCoreApplication::processEvents();
    QStringList rows;
    for (const FieldLayerRow* row : maskSection().rows()) rows << row->title();
    EXPECT_EQ(rows, (QStringList{"Метка 1", "Метка 2", "Метка 3", "Метка 7", "Метка 12"}));
    EXPECT_TRUE(frame.stage().reconstructionCaption().contains(QStringLiteral("внешняя разметка .nii")));
    ASSERT_TRUE(frame.fixture().render());
    const std::optional<FieldCaption>& caption = frame.view().scene()->captions()->captions().reconstruction;
    ASSERT_TRUE(caption.has_value());
    EXPECT_TRUE(caption->text.contains(QStringLiteral("внешняя разметка .nii"))) << caption->text.toStdString();
    // The probe at the centre of the selected label names it as a label of the doctor's.
    press(frame.view().toolbar()->actionButton(FieldAction::probe));
    const QLabel& tip = *frame.view().probeStrip()->tipLabel();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("Внешняя маска · Метка 1"));
    // The review now lists the doctor's contours alone, and says the labels are external.
    press(frame.reviewButton());
    EXPECT_TRUE(frame.panel()->items().empty());
}

TEST_F(FieldMaskImport, CancellingTheConfirmationChangesNothing) {
    const std::optional<FieldPreparation> before = frame.stage().prep();
    const struct {
        const char* name;
        std::function<void(ReviewFrame&, QMessageBox*)> close;
    } ways[] = {
        {"Отмена", [](ReviewFrame& f, QMessageBox*) { QTest::mouseClick(f.dialogs().cancelButton(), Qt::LeftButton); }},
        {"Escape", [](ReviewFrame&, QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        QMessageBox* box = confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(frame.dialogs().cancelButton()->text(), QStringLiteral("Отмена"));
        way.close(frame, box);
        EXPECT_EQ(frame.dialogs().confirmation(), nullptr);
        EXPECT_EQ(frame.stage().import().pending, nullptr);
        EXPECT_FALSE(frame.stage().settings().maskRevision.has_value());
        EXPECT_EQ(frame.stage().prep()->mask->mask, before->mask->mask);  // the very same labels
        EXPECT_FALSE(frame.stage().notices().importWarning.has_value());
    }
}

TEST_F(FieldMaskImport, AFileTheReaderRefusesShowsWhy) {
    const std::optional<FieldPreparation> before = frame.stage().prep();
    const std::filesystem::path short_ = folder.path() / "short.nii";
    writeTestFile(short_, std::string(351, '\0'));
    frame.pick(short_);
    ASSERT_TRUE(frame.read());
    EXPECT_EQ(frame.dialogs().confirmation(), nullptr);
    const QString warning =
        QStringLiteral("Новая маска не применена. Выберите несжатую маску NIfTI-1 .nii до 512 МиБ.");
    EXPECT_EQ(frame.stage().notices().importWarning, warning);
    QCoreApplication::processEvents();  // the list follows the stage on the next turn
    QLabel* shown = frame.view().layerList()->importWarning();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), warning);
    EXPECT_EQ(frame.stage().prep()->mask->mask, before->mask->mask);  // the very same labels
    EXPECT_FALSE(frame.stage().settings().maskRevision.has_value());
}

TEST_F(FieldMaskImport, ClosingTheFileDialogPicksNothing) {
    press(frame.maskButton());
    ASSERT_NE(frame.dialogs().fileDialog(), nullptr);
    EXPECT_EQ(frame.rightColumn(), "layers");
    frame.dialogs().fileDialog()->reject();
    EXPECT_EQ(frame.dialogs().fileDialog(), nullptr);
    EXPECT_FALSE(frame.stage().import().presented);
    EXPECT_FALSE(frame.stage().import().reading.has_value());
    EXPECT_FALSE(frame.stage().notices().importWarning.has_value());
}

}  // namespace
}  // namespace varnholt::test
