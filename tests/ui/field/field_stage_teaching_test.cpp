// The field stage on the teaching study, as the program shows it at 1280 × 800: the
// study with its mask labels, the lower disc under review, the probe at the disc, the
// atlas scope, the cut section and the scene alone. In every state each text on screen is
// Russian (Latin only where it is a name or a credit) and no label, button or picker's item is
// narrower than its text. With VARNHOLT_FIELD_SHOTS naming a folder, each state is also
// saved there as a PNG.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "field/field_caption_box.h"
#include "field/field_caption_overlay.h"
#include "field/field_preview_image.h"
#include "field/field_probe_strip.h"
#include "field/field_scene_view.h"
#include "field/field_section_column.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_stage_view.h"
#include "field/field_toolbar.h"
#include "field/field_widget_fixture.h"
#include "field/field_layer.h"
#include "platform/resource_bundle.h"
#include "reconstruction/spider_credit.h"
#include "scene/scene_view.h"
#include "spin_until.h"
#include "support/russian_locale.h"
#include "support/teaching_study.h"
#include "support/test_folder.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

using test::press;

const QSize kWindow(1280, 800);

/// Latin words the field shows by design: names, abbreviations and the planes' Latin.
const std::set<QString> kLatinNames{"LPS",       "MPR", "SPIDER", "BodyParts3D", "Planum", "transversum", "coronale",
                                    "sagittale", "L4",  "L5",     "S1",          "nii",    "3D"};

/// The width `picker` needs to show item `index` whole, measured as its size hint
/// measures its items: the text and the icon inside the style's frame and arrow.
int itemWidth(const QComboBox& picker, int index) {
    QStyleOptionComboBox option;
    option.initFrom(&picker);
    option.editable = picker.isEditable();
    option.frame = picker.hasFrame();
    option.currentText = picker.itemText(index);
    option.currentIcon = picker.itemIcon(index);
    option.iconSize = picker.iconSize();
    const int icon = option.currentIcon.isNull() ? 0 : picker.iconSize().width() + 4;
    const QSize text(picker.fontMetrics().horizontalAdvance(option.currentText) + icon,
                     std::max(picker.fontMetrics().height(), picker.iconSize().height()));
    return picker.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &picker).width();
}

/// Texts the field shows whole by design: the atlas parts' Latin names and the credits of
/// the teaching dataset and of the atlas catalogue.
const std::set<QString>& latinTexts() {
    static const std::set<QString> texts = [] {
        std::set<QString> made{QString::fromUtf8(kTeachingDatasetCitation), QString::fromUtf8(kTeachingDatasetAddress),
                               QStringLiteral("Database Center for Life Science"), QStringLiteral("CC BY")};
        for (const std::string& part : FieldLayer::anatomicParts())
            made.insert(QString::fromStdString(*FieldLayer::atlas(part).latin()));
        return made;
    }();
    return texts;
}

/// The words of `text` written in Latin letters that are no name of kLatinNames, outside
/// the texts of latinTexts().
QStringList foreignWords(QString text) {
    for (const QString& latin : latinTexts()) text.replace(latin, QStringLiteral(" "));
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*"));
    QStringList found;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString w = match.next().captured();
        if (!kLatinNames.contains(w)) found << w;
    }
    return found;
}

class TeachingFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        volume_ = teachingStudyVolume(VARNHOLT_BUNDLE_DIR, TestFolder("teaching-study")).value();
    }
    static void TearDownTestSuite() { volume_.reset(); }

    TeachingFieldTest() {
        FieldStageInputs inputs;
        inputs.volume = *volume_;
        inputs.initial = volume_->center();
        inputs.window = volume_->defaultWindow;
        inputs.studyFirst = true;
        inputs.isMRI = true;
        inputs.returnToMPR = [](DICOMVector) {};
        inputs.resources = ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR));
        stage_ = std::make_unique<FieldStage>(std::move(inputs));
        view_ = std::make_unique<FieldStageView>(*stage_);
        // The program's palette, as the window it sits in gives it.
        view_->setPalette(corvasseDarkPalette());
        view_->resize(kWindow);
        view_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        stage_->start();
    }
    ~TeachingFieldTest() override {
        view_.reset();
        stage_.reset();
    }

    FieldStage& stage() { return *stage_; }
    FieldStageView& view() { return *view_; }
    FieldCaptionOverlay& captions() { return *view_->scene()->captions(); }
    bool shown() {
        return test::spinUntil([&] { return stage_->drawnEnabled() && !stage_->display().error; }, 120000);
    }

    /// Whether some shown label that keeps to one line, or some shown button, is narrower
    /// than its text.
    bool anyClipped() const {
        for (const QLabel* label : view_->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap() &&
                label->width() < label->sizeHint().width())
                return true;
        for (const QAbstractButton* button : view_->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
                return true;
        return false;
    }

    /// Every shown text in Russian and whole; saves the state as `name` when asked to.
    void look(const char* name) {
        // The layouts of the last change may still be pending; the checks below name what
        // stays clipped.
        EXPECT_TRUE(test::spinUntil([&] { return !anyClipped(); }, 2000)) << name;
        for (const QLabel* label : view_->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_TRUE(foreignWords(label->text()).isEmpty()) << foreignWords(label->text()).join(' ').toStdString();
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width());
            } else {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "a wrapped line cut off";
            }
        }
        for (const QAbstractButton* button : view_->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(foreignWords(button->text()).isEmpty());
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        // Whichever item a picker shows, it shows it whole.
        for (const QComboBox* picker : view_->findChildren<QComboBox*>()) {
            if (!picker->isVisible()) continue;
            for (int index = 0; index < picker->count(); ++index) {
                SCOPED_TRACE(picker->itemText(index).toStdString());
                EXPECT_TRUE(foreignWords(picker->itemText(index)).isEmpty());
                EXPECT_GE(picker->width(), itemWidth(*picker, index));
            }
        }
        const QString folder = qEnvironmentVariable("VARNHOLT_FIELD_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(view_->grab().save(QDir(folder).filePath(QString::fromUtf8(name) + ".png")));
        }
    }

private:
    static inline std::optional<DICOMVolume> volume_;
    test::RussianLocale russian_;  // first: it outlives the stage and its view
    std::unique_ptr<FieldStage> stage_;
    std::unique_ptr<FieldStageView> view_;
};

TEST_F(TeachingFieldTest, EveryStateInRussianAndUnclipped) {
    ASSERT_TRUE(shown());
    EXPECT_EQ(captions().reconstructionBadge()->text(), QStringLiteral("МРТ · SPIDER 29 · по вокселям"));
    press(view().toolbar()->sectionButton());
    FieldSectionColumn& column = *view().sectionColumn();
    ASSERT_TRUE(test::spinUntil([&] { return column.preview()->hasPreview(); }, 60000));
    look("study");

    // The lowest disc under review, reached with the column's button.
    press(column.lowerDiscButton());
    editSettings(stage(), [](FieldSettings& s) { s.reviewDisc = 201; });
    ASSERT_TRUE(shown());
    EXPECT_TRUE(captions().discBadge()->isVisible());
    EXPECT_EQ(captions().discBadge()->text(), QStringLiteral("Диск № 1 снизу · весь диск"));
    look("lower-disc");

    // The probe at the centre of the disc names it.
    press(view().toolbar()->actionButton(FieldAction::probe));
    QLabel& tipLabel = *view().probeStrip()->tipLabel();
    EXPECT_TRUE(tipLabel.isVisible());
    EXPECT_TRUE(tipLabel.text().startsWith(QStringLiteral("SPIDER 29 · "))) << tipLabel.text().toStdString();
    look("probe");

    press(view().toolbar()->actionButton(FieldAction::cut));
    ASSERT_TRUE(shown());
    look("section");

    press(view().toolbar()->modeButton(FieldMode::atlas));
    ASSERT_TRUE(shown());
    EXPECT_EQ(captions().modeBadge()->text(), QStringLiteral("BodyParts3D · эталонная анатомия"));
    look("atlas");

    press(view().toolbar()->modeButton(FieldMode::overlay));
    ASSERT_TRUE(shown());
    look("overlay");

    stage().setControlsHidden(true);
    look("field-only");
}

}  // namespace
}  // namespace varnholt
