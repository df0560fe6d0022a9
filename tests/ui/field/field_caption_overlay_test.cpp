// The caption column over a scene too narrow for its long rows: the volume's note, the
// error and the atlas warning wrap within the scene's width, none of their lines cut
// off, a short caption keeps to one line, and no caption widens the scene.
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "field/field_caption_box.h"
#include "field/field_caption_overlay.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

constexpr int kSceneWidth = 420;
constexpr int kInsets = 2 * 12;

const QString kLongNote = QStringLiteral(
    "Срезы серии лежат с неравным шагом: объём собран по средним промежуткам, и расстояния вдоль оси могут "
    "отличаться от настоящих");
const QString kLongError = QStringLiteral(
    "Поверхности не построены: для выбранной плотности сетки не хватает памяти, выберите «Быстро» и откройте поле "
    "снова");
const QString kLongWarning = QStringLiteral(
    "Эталон поставлен по ориентирам серии приблизительно: проверьте совмещение по срезу, прежде чем на него "
    "опираться");

TEST(FieldCaptionColumn, LongRowsWrapWithinTheSceneAndShortOnesKeepToOneLine) {
    QWidget scene;
    auto* layers = new QGridLayout(&scene);
    layers->setContentsMargins(0, 0, 0, 0);
    auto* overlay = new FieldCaptionOverlay(&scene);
    layers->addWidget(overlay, 0, 0);
    FieldCaptions captions;
    captions.mode = FieldCaption{kLongWarning, QStringLiteral("exclamationmark.triangle"), FieldCaptionTone::orange};
    captions.reconstruction = FieldCaption{QStringLiteral("МРТ · сигнал без классификации")};
    captions.volumeNote = kLongNote;
    captions.error = kLongError;
    captions.bottomLine = QStringLiteral("LPS · 12,0 / 12,0 / 12,0 мм");
    overlay->showCaptions(captions);
    scene.resize(kSceneWidth, 700);
    scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene));
    QTest::qWait(20);

    EXPECT_LT(overlay->minimumSizeHint().width(), kSceneWidth / 2) << "the captions do not widen the scene";
    EXPECT_EQ(scene.width(), kSceneWidth);
    const struct {
        const char* name;
        FieldCaptionBox* box;
        bool wraps;
    } rows[] = {{"warning", overlay->modeBadge(), true},
                {"reconstruction", overlay->reconstructionBadge(), false},
                {"note", overlay->noteBox(), true},
                {"error", overlay->errorBox(), true},
                {"bottom line", overlay->bottomLine(), false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QLabel& text = *row.box->label()->textLabel();
        ASSERT_TRUE(text.isVisible());
        EXPECT_LE(row.box->width(), kSceneWidth - kInsets);
        EXPECT_GE(text.height(), text.heightForWidth(text.width())) << "no line cut off";
        const int lines = text.height() / text.fontMetrics().lineSpacing();
        if (row.wraps) {
            EXPECT_GE(lines, 2);
        } else {
            EXPECT_EQ(lines, 1);
            EXPECT_LT(row.box->width(), kSceneWidth - kInsets) << "as wide as its text";
        }
    }
    // The rows keep their order down the column, none over another.
    EXPECT_LE(overlay->modeBadge()->geometry().bottom(), overlay->reconstructionBadge()->y());
    EXPECT_LE(overlay->reconstructionBadge()->geometry().bottom(), overlay->noteBox()->y());
    EXPECT_LE(overlay->errorBox()->geometry().bottom(), overlay->bottomLine()->y());
}

}  // namespace
}  // namespace varnholt
